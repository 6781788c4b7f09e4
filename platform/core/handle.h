#pragma once
// Generation-checked handles. Every live object and component holds a slot in
// one process-wide table; a handle names the slot and the generation it was
// issued for, so a handle to something destroyed simply reads as absent.
#include <cstdint>
#include <vector>

namespace platform {

struct Handle {
    std::uint32_t index = 0; // slot 0 is never issued: the null handle
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

struct HandleSlot {
    void* target = nullptr;
    std::uint32_t generation = 0;
};

class HandleTable {
public:
    static Handle issue(void* target);
    static void release(Handle h);
    static void* resolve(Handle h) {
        const Slot& s = data_[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }
    static std::size_t liveCount();

private:
    using Slot = HandleSlot;
    static std::vector<Slot>& slots();
    // The slots' storage, kept beside the vector so resolve() is one load. It
    // starts at a lone null slot, so the null handle resolves before any issue.
    static inline const Slot kNullSlot{};
    static inline const Slot* data_ = &kNullSlot;
};

} // namespace platform
