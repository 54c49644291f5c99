#pragma once
// A multicast event: listeners are called in the order they were added. Adding or removing listeners
// while the event is being invoked is safe (a listener removed meanwhile is not called; one added
// meanwhile is called from the next invocation on).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Add(Listener listener) {
        Id id = ++lastId_;
        entries_.push_back(std::make_unique<Entry>(Entry{id, std::move(listener)}));
        return id;
    }
    void Remove(Id id) {
        for (auto& e : entries_)
            if (e->id == id) e->id = 0;
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& e : entries_)
            e->id = 0;
        if (depth_ == 0) Compact();
    }
    bool Empty() const {
        for (const auto& e : entries_)
            if (e->id) return false;
        return true;
    }
    void Invoke(Args... args) {
        ++depth_;
        struct Leave {
            Event* e;
            ~Leave() {
                if (--e->depth_ == 0) e->Compact();
            }
        } leave{this};
        std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry* e = entries_[i].get(); // entries stay put while listeners run; removal waits
            if (e->id != 0) e->listener(args...);
        }
    }

  private:
    struct Entry {
        Id id;
        Listener listener;
    };
    void Compact() {
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->id == 0; });
    }
    std::vector<std::unique_ptr<Entry>> entries_;
    Id lastId_ = 0;
    int depth_ = 0;
};

} // namespace engine
