// The harvesting side of the player: entering and leaving resource points,
// one hit per chop swing, gradual wood, regrowth of emptied points.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/common/provider.h"
#include "game/player/animalbehaviour.h"
#include "game/player/interfaces.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/animator.h"
#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace game {

using namespace platform;

namespace {
// Identifies the player's `gather` among the OnHit listeners.
const char kGatherKey = 0;
} // namespace

// Can be called again for another point without endcollecting in between: `resource` is replaced
// and the listener re-added under the same key. A second listener would gather twice per swing.
void PLayerMoveCtrl::startcollecting(ResourcePoint* current) {
    if (anim) anim->setBool("hit", true);
    if (toolcut) toolcut->setActive(true);
    OnHit.remove(&kGatherKey); // never listed twice
    resource = current;
    OnHit.add(
        *this, [this] { gather(); }, &kGatherKey);
    if (ArmyWork* army = provider<ArmyWork>())
        army->disributeresources(nearbyresources(resourcesearchradius));
}

// Undoes startcollecting for both the player and the army. With `resource` null, a later gather
// returns without collecting.
void PLayerMoveCtrl::endcollecting() {
    if (anim) anim->setBool("hit", false);
    if (toolcut) toolcut->setActive(false);
    resource = nullptr;
    OnHit.remove(&kGatherKey);
    if (ArmyWork* army = provider<ArmyWork>()) army->endcollecting();
}

// The player's own point is tested first, so it counts as harvested even when no army is provided.
bool PLayerMoveCtrl::isharvested(const ResourcePoint* r) const {
    if (resource && resource.get() == r) return true;
    ArmyWork* army = provider<ArmyWork>();
    return army && army->harvests(r);
}

// Runs when OnHit is raised. The yields are looked up again at each hit, so a changed upgrade
// counts from the next swing. What collectresource returns, not the yield asked for, is passed on
// as wood or food.
void PLayerMoveCtrl::gather() {
    ResourcePoint* point = resource.get();
    ToolYields* upgrades = through<ToolYields>(UpgradeRef);
    if (!point || !upgrades) return;
    if (!point->resourcetypeFood) {
        woodResourceCtrl(point->collectresource(upgrades->currentwoodperhit(), false));
        return;
    }
    FoodResourceCtrl(point->collectresource(upgrades->currentfoodperhit(), true));
    // The point may have been emptied and marked by that hit.
    if (ResourcePoint* still = resource.get(); still && !still->object().isMarkedForDestroy())
        if (auto* animal = still->object().getComponent<AnimalBehaviour>())
            animal->gethit(still->transform().position() - transform().position());
}

// Hands out `amount` in shares proportional to each frame's length, cutting the last one off at
// `time` so that the shares add up to the whole. For 10 wood over 1 s with 0.4 s frames, the
// shares are 4, 4 and 2. A `time` of zero skips the loop, giving no wood but still calling
// `onfinish`.
Routine PLayerMoveCtrl::gradualwood(float amount, float time, std::function<void()> onfinish) {
    graduallywooding = true;
    float t = 0;
    while (t < time) {
        float d = Time::deltaTime();
        float next = t + d;
        woodResourceCtrl(next < time ? d / time * amount : (d - (next - time)) / time * amount);
        t = next;
        co_await nextFrame();
    }
    // The flag is still true while the callback runs and drops only afterwards.
    if (onfinish) onfinish();
    graduallywooding = false;
}

void PLayerMoveCtrl::spawntree(int index, Vec3 pos, Quat rot, float respawntime) {
    // On the player's own host, so it outlives the emptied point.
    startRoutine(recreatetree(pos, rot, respawntime, index));
}

// The parameters are taken by value because the routine goes on after spawntree has returned;
// references to its arguments would dangle after the wait.
Routine PLayerMoveCtrl::recreatetree(Vec3 pos, Quat rot, float time, int g) {
    co_await waitSeconds(time);
    // Tested after the wait, against the template list as it is by then.
    if (g < 0 || std::size_t(g) >= treetemplates.size() || treetemplates[std::size_t(g)].empty()) {
        Console::error(object().path() + ": treetemplates has no template at index " + std::to_string(g) +
                       "; the point does not grow back");
        co_return;
    }
    Resources::instantiate(treetemplates[std::size_t(g)].name, pos, rot);
}

// Nothing removes duplicates: a point is listed once for each collider of its object that the
// query returns.
std::vector<ResourcePoint*> PLayerMoveCtrl::nearbyresources(float radius) {
    std::vector<ResourcePoint*> found;
    for (Collider* c : world().system<PhysicsWorld>().overlapSphere(transform().position(), radius))
        if (auto* point = c->object().getComponent<ResourcePoint>()) found.push_back(point);
    return found;
}

} // namespace game
