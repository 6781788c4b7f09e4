#pragma once
// A callback list, the game's "action": listeners are added, removed by the
// key they were added with, and all run in the order added when it is raised.
// Raising runs over a copy, so a listener may add or remove listeners.
#include <algorithm>
#include <functional>
#include <vector>

namespace game {

class Action {
  public:
    using Listener = std::function<void()>;

    // `key` names the listener for remove() and contains(); null for one that is never removed.
    void add(Listener listener, const void* key = nullptr) {
        listeners_.push_back({std::move(listener), key});
    }
    // Removes the last listener added with `key` (as removing a delegate does); false when none is.
    bool remove(const void* key) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
            if (it->key == key && key) {
                listeners_.erase(std::next(it).base());
                return true;
            }
        return false;
    }
    bool contains(const void* key) const {
        return key && std::any_of(listeners_.begin(), listeners_.end(),
                                  [&](const Entry& e) { return e.key == key; });
    }
    std::size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }
    void clear() { listeners_.clear(); }

    void invoke() const {
        if (listeners_.empty()) return;
        auto copy = listeners_;
        for (auto& e : copy) e.listener();
    }
    void operator()() const { invoke(); }

  private:
    struct Entry {
        Listener listener;
        const void* key;
    };
    std::vector<Entry> listeners_;
};

} // namespace game
