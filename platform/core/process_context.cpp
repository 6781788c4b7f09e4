#include "platform/core/process_context.h"

namespace platform {

std::size_t ProcessContext::nextSlotIndex() {
    // Numbers slot types as they are first asked for; it never goes back.
    static std::size_t next = 0;
    return next++;
}

ProcessContext::~ProcessContext() {
    reset();
    while (!keptOrder_.empty()) {
        const std::size_t index = keptOrder_.back();
        keptOrder_.pop_back();
        std::unique_ptr<SlotBase> dying = std::move(kept_[index]);
        dying.reset();
    }
}

void ProcessContext::reset() {
    // One at a time, last made first: a destructor may still use (or make)
    // another slot, which this loop then destroys as well.
    while (!order_.empty()) {
        const std::size_t index = order_.back();
        order_.pop_back();
        std::unique_ptr<SlotBase> dying = std::move(slots_[index]);
        dying.reset();
    }
}

} // namespace platform
