#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ring_places.h"

using namespace platform;

namespace {

float flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// An obstacle on the ground plane, as a predicate on a place.
using Obstacle = std::function<bool(Vec3)>;

// A wall along x = `at`, from z = `from` to z = `to`, `half` thick each side.
Obstacle wallX(float at, float from, float to, float half = 0.3f) {
    return [=](Vec3 p) { return std::abs(p.x - at) < half && p.z > from && p.z < to; };
}
// A round fence of radius `r` round the origin with a gap of `gap` units at +x.
Obstacle fence(float r, float gap) {
    return [=](Vec3 p) {
        float d = std::hypot(p.x, p.z);
        return std::abs(d - r) < 0.4f && !(p.x > 0 && std::abs(p.z) < gap / 2);
    };
}
Obstacle box(Vec3 lo, Vec3 hi) {
    return [=](Vec3 p) { return p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z; };
}

struct Case {
    const char* name;
    RingLayout layout;
    std::vector<Obstacle> obstacles;
    int wanted;
    int expected; // places handed out before none is left (wanted when there are enough)
};

bool blockedAt(const std::vector<Obstacle>& obstacles, Vec3 p) {
    for (const Obstacle& o : obstacles)
        if (o(p)) return true;
    return false;
}

// Places linked to the centre by steps of at most `reach` over places handed out.
int reachable(const std::vector<Vec3>& places, const RingLayout& layout) {
    std::vector<bool> seen(places.size(), false);
    std::deque<std::size_t> open;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (flat(places[i], layout.centre) <= layout.firstRadius + 1e-3f) {
            seen[i] = true;
            open.push_back(i);
        }
    int count = 0;
    while (!open.empty()) {
        std::size_t i = open.front();
        open.pop_front();
        ++count;
        for (std::size_t j = 0; j < places.size(); ++j)
            if (!seen[j] && flat(places[i], places[j]) <= layout.linkReach()) {
                seen[j] = true;
                open.push_back(j);
            }
    }
    return count;
}

} // namespace

TEST(RingPlaces, SpreadPlacesStandApartOnFreeGroundAndCanAllBeReached) {
    RingLayout open{{0, 0, 0}, 1, 0.8f};
    RingLayout elsewhere{{12, 0.5f, -7}, 1, 0.8f};
    RingLayout wide{{0, 0, 0}, 2, 1.5f};
    const Case cases[] = {
        {"one", open, {}, 1, 1},
        {"open ground", open, {}, 1000, 1000},
        {"off the origin", elsewhere, {}, 300, 300},
        {"wide spacing", wide, {}, 200, 200},
        {"a wall on one side", open, {wallX(2, -20, 20)}, 400, 400},
        {"a building beside", open, {box({1.5f, 0, -3}, {6, 0, 3})}, 600, 600},
        // Only the gap leads out of the fence: what lies beyond is still reached through it.
        {"a fence with a gate", open, {fence(4, 2)}, 500, 500},
        // A closed fence: only the places inside it can be reached.
        {"a closed fence", open, {fence(4, 0)}, 500, -1},
        {"a blocked first ring", open, {box({-1.5f, 0, -1.5f}, {1.5f, 0, 1.5f})}, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rings = 0;
        RingPlaces places(c.layout, [&](const std::vector<Vec3>& ring) {
            ++rings;
            std::vector<bool> blocked;
            for (Vec3 p : ring) blocked.push_back(blockedAt(c.obstacles, p));
            return blocked;
        });
        std::vector<Vec3> got;
        while (int(got.size()) < c.wanted)
            if (auto p = places.next())
                got.push_back(*p);
            else
                break;
        if (c.expected >= 0) {
            EXPECT_EQ(int(got.size()), c.expected);
        }
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_FALSE(blockedAt(c.obstacles, got[i])) << i;
            EXPECT_FLOAT_EQ(got[i].y, c.layout.centre.y) << i;
            EXPECT_GE(flat(got[i], c.layout.centre), c.layout.firstRadius - 1e-3f) << i;
            for (std::size_t j = 0; j < i; ++j)
                ASSERT_GE(flat(got[i], got[j]), c.layout.spacing - 1e-4f) << i << " and " << j;
        }
        EXPECT_EQ(reachable(got, c.layout), int(got.size()));
        if (c.expected < 0) {
            // The closed fence: every place is inside it and the rings stop at it.
            EXPECT_GT(got.size(), 20u);
            for (Vec3 p : got) EXPECT_LT(flat(p, c.layout.centre), 4.0f);
            EXPECT_FALSE(places.next());
            EXPECT_LT(rings, 10);
        }
    }
}

TEST(RingPlaces, InnermostRingFirstAndRingsMadeOnlyAsNeeded) {
    int rings = 0;
    RingPlaces places({{0, 0, 0}, 1, 0.8f}, [&](const std::vector<Vec3>& ring) {
        ++rings;
        return std::vector<bool>(ring.size(), false);
    });
    const std::vector<Vec3> first = ringOfPlaces({0, 0, 0}, 1, 0.8f);
    ASSERT_EQ(first.size(), 7u); // 2 sin(π/7) = 0.87 apart
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(places.next(), first[i]);
    EXPECT_EQ(rings, 1);
    EXPECT_NEAR(flat(*places.next(), {0, 0, 0}), 1.8f, 1e-4f);
    EXPECT_EQ(rings, 2);
    // A ring too small for two places holds one.
    EXPECT_EQ(ringOfPlaces({0, 0, 0}, 0.3f, 0.8f).size(), 1u);
}
