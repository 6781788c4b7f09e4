/*
 * Produces the process's random numbers from one 128-bit state held in a process context slot, so
 * a context reset brings back the default state. seed() spreads a 64-bit seed over that state.
 * Every draw comes down to nextUInt() and advances the same sequence.
 */
#include "platform/core/random.h"
#include "platform/core/process_context.h"

#include <cmath>

namespace platform {

namespace {
struct State {
    std::uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x7F4A7C15u};
    std::uint64_t seed = 0;
};
State& st() {
    return ProcessContext::current().slot<State>();
}
std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::seed(std::uint64_t seed) {
    auto& s = st();
    s.seed = seed;
    std::uint64_t x = seed;
    std::uint64_t a = splitmix(x), b = splitmix(x);
    s.s[0] = std::uint32_t(a);
    s.s[1] = std::uint32_t(a >> 32);
    s.s[2] = std::uint32_t(b);
    s.s[3] = std::uint32_t(b >> 32);
    // With all four words zero, the xor and shift steps would give zero forever.
    if ((s.s[0] | s.s[1] | s.s[2] | s.s[3]) == 0) s.s[0] = 1;
}

std::uint64_t Random::currentSeed() {
    return st().seed;
}

std::uint32_t Random::nextUInt() {
    auto& s = st().s;
    std::uint32_t result = rotl(s[1] * 5, 7) * 9;
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

float Random::value() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never
    // rounds up to 1.
    return float(nextUInt() >> 8) * (1.0f / 16777216.0f);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    std::uint32_t span = std::uint32_t(max - min);
    // For range(2, 5) the span is 3, so a draw of 7 gives 2 + 1 = 3.
    return min + int(nextUInt() % span);
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p(value() * 2 - 1, value() * 2 - 1);
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p(value() * 2 - 1, value() * 2 - 1, value() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        Vec3 p = insideUnitSphere();
        float l = glm::length(p);
        // Points close to the centre are drawn again, because dividing by a tiny length gives a
        // poor direction.
        if (l > 1e-4f) return p / l;
    }
}

} // namespace platform
