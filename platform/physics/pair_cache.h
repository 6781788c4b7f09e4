#pragma once
// Private to the physics layer: the broadphase's pair cache, with the pairs of
// each proxy listed beside it. A collider or body that leaves physics then
// cleans and removes its own pairs, not every pair of the world in search of
// them. Pairs are cleaned and removed in the order a walk over all pairs would
// take them, so the simulation does not change with the cache.
#include <btBulletCollisionCommon.h>

#include <unordered_map>
#include <vector>

namespace platform::physics_detail {

class PairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    // The places in the pair array of the proxy's pairs, lowest first.
    std::vector<int> placesOf(btBroadphaseProxy* proxy);
    void forget(btBroadphaseProxy* a, btBroadphaseProxy* b);

    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
};

} // namespace platform::physics_detail
