#pragma once
// Private to the physics layer: a list kept in the order of a rising key
// (collider serials, body registration numbers). Removal finds the item by
// its key and leaves a hole (keeping the key, so the order still holds);
// holes close in one pass at the next compact().
#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::physics_detail {

template <class T> class OrderedList {
public:
    void insert(std::uint64_t key, T* item) {
        auto at = std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin();
        keys_.insert(keys_.begin() + at, key);
        items_.insert(items_.begin() + at, item);
    }
    void remove(std::uint64_t key, const T* item) {
        auto at = std::size_t(std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin());
        for (; at < keys_.size() && keys_[at] == key; ++at)
            if (items_[at] == item) {
                items_[at] = nullptr;
                holes_ = true;
                return;
            }
    }
    void compact() {
        if (!holes_) return;
        std::size_t w = 0;
        for (std::size_t r = 0; r < items_.size(); ++r) {
            if (!items_[r]) continue;
            items_[w] = items_[r];
            keys_[w] = keys_[r];
            ++w;
        }
        items_.resize(w);
        keys_.resize(w);
        holes_ = false;
    }
    // In key order; holes read null until the next compact().
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
    std::vector<std::uint64_t> keys_;
    bool holes_ = false;
};

} // namespace platform::physics_detail
