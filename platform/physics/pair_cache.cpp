/*
 * Keeps a map from each proxy to its partners in step with Bullet's hashed pair cache. Adding and
 * removing compare the pair count before and after, so the map changes only when a pair really
 * came or went. Cleaning and bulk removal look up a proxy's partners, turn them into sorted places
 * in the pair array and work from the lowest up.
 */
#include "platform/physics/pair_cache.h"

#include <algorithm>

namespace platform::physics_detail {

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    // Adding a pair that already exists leaves the count as it was, so no partner is listed twice.
    if (getNumOverlappingPairs() > before) {
        partners_[a].push_back(b);
        partners_[b].push_back(a);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() < before) forget(a, b);
    return data;
}

void PairCache::forget(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
        auto it = partners_.find(self);
        if (it == partners_.end()) continue;
        std::vector<btBroadphaseProxy*>& list = it->second;
        // The order of partners does not matter, as placesOf sorts the places, so the last entry
        // can fill the gap.
        if (auto at = std::find(list.begin(), list.end(), other); at != list.end()) {
            *at = list.back();
            list.pop_back();
        }
        if (list.empty()) partners_.erase(it);
    }
}

std::vector<int> PairCache::placesOf(btBroadphaseProxy* proxy) {
    std::vector<int> places;
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return places;
    // Places are offsets from the start of the array and hold only until a pair is added or
    // removed.
    btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* other : it->second)
        if (btBroadphasePair* pair = findPair(proxy, other)) places.push_back(int(pair - first));
    std::sort(places.begin(), places.end());
    return places;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Cleaning keeps every pair where it is.
    for (int place : placesOf(proxy)) cleanOverlappingPair(getOverlappingPairArray()[place], dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // A removal moves the last pair into the freed place; when that pair is the
    // proxy's too, it is the next one taken, as in a walk from the first pair on.
    std::vector<int> places = placesOf(proxy);
    std::reverse(places.begin(), places.end()); // lowest last, taken from the back
    while (!places.empty()) {
        const int place = places.back();
        places.pop_back();
        const int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArray()[place];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        // With five pairs and places 1 and 4, removing 1 moves pair 4 into place 1, so 4 is struck
        // out and 1 is taken again next.
        if (auto moved = std::find(places.begin(), places.end(), last);
            moved != places.end() && last != place) {
            places.erase(moved);
            places.push_back(place);
        }
    }
    partners_.erase(proxy);
}

} // namespace platform::physics_detail
