#pragma once
// Typed access to one stored number, checked where it is read: a float must
// be finite and a count must lie in its range, else the fallback is used and
// one error line names the key (see KeyValueStore::getFiniteFloat).
//
//     platform::StoredCount troops("NUM_TROOPS", 0, platform::kTroopRange);
//     troops.set(troops.get() + 1);
#include <cstdint>
#include <string>

namespace platform {

class KeyValueStore;

struct CountRange {
    std::int32_t min;
    std::int32_t max;
};
// Troops of an army or a clan, and what a purchase count can reach.
inline constexpr CountRange kTroopRange{0, 100000};
// Upgrade levels, tutorial steps and other indices.
inline constexpr CountRange kLevelRange{0, 1000};

class StoredFloat {
public:
    StoredFloat(std::string key, float fallback);
    float get() const;
    void set(float value) const;
    const std::string& key() const { return key_; }

private:
    std::string key_;
    float fallback_;
};

class StoredCount {
public:
    StoredCount(std::string key, std::int32_t fallback, CountRange range);
    std::int32_t get() const;
    void set(std::int32_t value) const;
    const std::string& key() const { return key_; }

private:
    std::string key_;
    std::int32_t fallback_;
    CountRange range_;
};

} // namespace platform
