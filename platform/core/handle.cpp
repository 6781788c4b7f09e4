#include "platform/core/handle.h"

#include "platform/core/process_context.h"

namespace platform {

namespace {
// The table's slot of the process context, one the reset leaves alone: a
// handle stays unique for the whole process, so a stale one never matches a
// later object.
struct HandleState {
    // Slot 0 has generation 0 and no target, so the null handle resolves to null.
    std::vector<HandleSlot> slots = std::vector<HandleSlot>(1);
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};
HandleState& state() {
    return ProcessContext::current().kept<HandleState>();
}
std::vector<std::uint32_t>& freeSlots() {
    return state().freeSlots;
}
std::size_t& live() {
    return state().live;
}
} // namespace

std::vector<HandleTable::Slot>& HandleTable::slots() {
    return state().slots;
}

Handle HandleTable::issue(void* target) {
    auto& s = slots();
    std::uint32_t index;
    if (!freeSlots().empty()) {
        index = freeSlots().back();
        freeSlots().pop_back();
    } else {
        index = std::uint32_t(s.size());
        s.push_back({});
        data_ = s.data();
    }
    Slot& slot = s[index];
    slot.target = target;
    // Generations start at 1 so a zeroed handle never matches a live slot.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    ++live();
    return {index, slot.generation};
}

void HandleTable::release(Handle h) {
    auto& s = slots();
    if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
    s[h.index].target = nullptr;
    s[h.index].generation += 1; // stale handles stop matching at once
    freeSlots().push_back(h.index);
    --live();
}

std::size_t HandleTable::liveCount() {
    return live();
}

} // namespace platform
