#pragma once
// A multicast notification: listeners are added and removed by token, and `Invoke` calls every listener
// registered when it began, in the order they were added.
//
// Listeners may add or remove listeners (themselves included) while being called. A listener removed
// during an `Invoke` is not called afterwards, even in that same round, because its owner is usually
// going away; a listener added during an `Invoke` is first called by the next one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args> class Notification {
  public:
    using Token = std::uint64_t;
    using Listener = std::function<void(Args...)>;

    /// Registers `listener`; keep the token to remove it. An empty function is ignored (token 0).
    Token Add(Listener listener) {
        if (!listener) return 0;
        Token token = nextToken++;
        entries.push_back({token, std::make_shared<Listener>(std::move(listener))});
        return token;
    }

    /// Unregisters the listener of `token`. False when no such listener is registered.
    bool Remove(Token token) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].token != token || !entries[i].listener) continue;
            if (invoking > 0) {
                // The loop in Invoke walks this vector by index; compaction waits until it ends.
                entries[i].listener.reset();
                hasRemoved = true;
            } else {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        return false;
    }

    void Invoke(Args... args) {
        ++invoking;
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Holding a share keeps the function alive if it removes itself while running.
            std::shared_ptr<Listener> listener = entries[i].listener;
            if (listener) (*listener)(args...);
        }
        if (--invoking == 0 && hasRemoved) {
            std::erase_if(entries, [](const Entry& e) { return !e.listener; });
            hasRemoved = false;
        }
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& e : entries)
            n += e.listener ? 1 : 0;
        return n;
    }
    bool HasListeners() const { return Count() > 0; }

  private:
    struct Entry {
        Token token;
        std::shared_ptr<Listener> listener; // empty once removed during an Invoke
    };
    std::vector<Entry> entries;
    Token nextToken = 1;
    int invoking = 0;
    bool hasRemoved = false;
};
