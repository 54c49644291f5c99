/*
 * Follows calls through a string to which the callbacks append their names, so one comparison
 * shows both who was called and in what order. The first test adds and removes between rounds; the
 * other two change the list from inside a callback, directly or through a nested Invoke.
 */
#include "game/core/Notification.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NotificationTest, CallsListenersInOrderUntilRemoved) {
    Notification<int> n;
    std::string calls;
    const auto a = n.Add([&](int v) { calls += "a" + std::to_string(v); });
    const auto b = n.Add([&](int v) { calls += "b" + std::to_string(v); });
    n.Invoke(1);
    EXPECT_EQ(calls, "a1b1");
    EXPECT_TRUE(n.Remove(a));
    EXPECT_FALSE(n.Remove(a));
    // An unknown token is refused just like one already used, and a null listener further down
    // gets token 0 without being stored.
    EXPECT_FALSE(n.Remove(12345));
    n.Invoke(2);
    EXPECT_EQ(calls, "a1b1b2");
    EXPECT_EQ(n.Count(), 1u);
    EXPECT_TRUE(n.Remove(b));
    EXPECT_FALSE(n.HasListeners());
    n.Invoke(3);
    EXPECT_EQ(calls, "a1b1b2");
    EXPECT_EQ(n.Add(nullptr), 0u);
    EXPECT_FALSE(n.HasListeners());
}

TEST(NotificationTest, ListenersMayChangeTheListWhileBeingCalled) {
    Notification<> n;
    std::string calls;
    // Captured by reference: Add returns each token only after the lambda that reads it exists.
    Notification<>::Token self = 0, later = 0;
    n.Add([&] { calls += "first "; });
    self = n.Add([&] {
        calls += "self ";
        n.Remove(self);  // removes itself while running
        n.Remove(later); // and a listener not yet called this round
        n.Add([&] { calls += "added "; });
    });
    later = n.Add([&] { calls += "later "; });
    n.Add([&] { calls += "last "; });

    n.Invoke();
    EXPECT_EQ(calls, "first self last ");
    // Four listeners, less self and later, plus the added one, which waits for the next round.
    EXPECT_EQ(n.Count(), 3u);
    calls.clear();
    n.Invoke();
    EXPECT_EQ(calls, "first last added ");
}

TEST(NotificationTest, NestedInvokeSeesRemovalsOfTheOuterRound) {
    Notification<> n;
    std::string calls;
    int depth = 0;
    Notification<>::Token victim = 0;
    n.Add([&] {
        calls += "outer ";
        // Only the first call nests; without the guard the listener would invoke itself forever.
        if (depth++ == 0) {
            n.Remove(victim);
            n.Invoke();
        }
    });
    victim = n.Add([&] { calls += "victim "; });
    n.Invoke();
    EXPECT_EQ(calls, "outer outer ");
    EXPECT_EQ(n.Count(), 1u);
}

} // namespace
