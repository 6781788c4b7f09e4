#pragma once
// A placeholder SDK key of the ad mediation service's form (86 letters,
// digits, '_' and '-'), made from a seed, for tests that need a well-formed key.
#include <random>
#include <string>

namespace test_support {

inline std::string placeholderSdkKey(unsigned seed) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, int(sizeof(alphabet)) - 2);
    std::string key;
    for (int i = 0; i < 86; ++i) key.push_back(alphabet[pick(rng)]);
    return key;
}

} // namespace test_support
