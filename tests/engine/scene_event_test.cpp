// Multicast events: order, and listeners that add or remove listeners while the event runs.
#include "engine/scene/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Event, ListenersRunInOrderAndMayChangeTheListWhileItRuns) {
    engine::Event<int> event;
    std::vector<std::string> log;
    // Captured by reference, because an id is known only once Add has returned.
    engine::Event<int>::Id self = 0, later = 0;
    event.Add([&](int v) { log.push_back("a" + std::to_string(v)); });
    self = event.Add([&](int v) {
        log.push_back("once" + std::to_string(v));
        // The running listener removes itself and one still to come, then adds another. The
        // removal counts at once, the addition only from the next Invoke: 1 gives "a1", "once1"
        // and 2 gives "a2", "added2".
        event.Remove(self);
        event.Remove(later);
        event.Add([&](int w) { log.push_back("added" + std::to_string(w)); });
    });
    later = event.Add([&](int v) { log.push_back("removed" + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "once1", "a2", "added2"}));
    event.Clear();
    EXPECT_TRUE(event.Empty());
}
