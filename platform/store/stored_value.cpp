/*
 * Reads and writes one number under a fixed key through KeyValueStore::current(), asked for on
 * each call, so these objects keep neither a store pointer nor a cached value.
 */
#include "platform/store/stored_value.h"

#include "platform/store/store.h"

#include <utility>

namespace platform {

StoredFloat::StoredFloat(std::string key, float fallback) : key_(std::move(key)), fallback_(fallback) {}

float StoredFloat::get() const {
    return KeyValueStore::current().getFiniteFloat(key_, fallback_);
}

void StoredFloat::set(float value) const {
    KeyValueStore::current().setFloat(key_, value);
}

StoredCount::StoredCount(std::string key, std::int32_t fallback, CountRange range)
    : key_(std::move(key)), fallback_(fallback), range_(range) {}

std::int32_t StoredCount::get() const {
    return KeyValueStore::current().getIntIn(key_, fallback_, range_.min, range_.max);
}

// The range is not applied on writing; get() hands it to the store on reading.
void StoredCount::set(std::int32_t value) const {
    KeyValueStore::current().setInt(key_, value);
}

} // namespace platform
