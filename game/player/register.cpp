/*
 * Registers the components and state behaviours under the names by which scenes and templates find
 * them, and adds a scene check that compares the play area with the ground. The check flattens the
 * solid boxes on the "ground" layer to rectangles in x and z, then tests both ways: a rectangle
 * must not stick out of the area, and sampled points on the area's edges must each lie on some
 * rectangle. Mismatches go into the report as warnings.
 */
#include "game/player/register.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <glm/common.hpp>

#include "game/player/animalbehaviour.h"
#include "game/player/camcontroller.h"
#include "game/player/camfacer.h"
#include "game/player/coincollectible.h"
#include "game/player/disuppear.h"
#include "game/player/fpscounter.h"
#include "game/player/normalisedtimecallback.h"
#include "game/player/piecemanager.h"
#include "game/player/playarea.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/state_machine_behaviour.h"
#include "platform/assets/scene_checks.h"
#include "platform/core/component_registry.h"
#include "platform/core/format.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/process_context.h"
#include "platform/physics/collider.h"

namespace game {

namespace {

struct GroundBox {
    const platform::Object* object;
    platform::Vec2 low, high; // in x and z
};

// The solid boxes on the layer "ground", as rectangles in x and z.
std::vector<GroundBox> groundboxes(const std::vector<platform::Object*>& objects) {
    // The layer number is looked up once and kept for later calls.
    static const int groundLayer = platform::layerFromName("ground");
    std::vector<GroundBox> boxes;
    for (platform::Object* o : objects) {
        if (o->layer() != groundLayer) continue;
        for (platform::BoxCollider* box : o->getComponents<platform::BoxCollider>()) {
            if (box->isTrigger) continue;
            // The limits start inside out, so the first corner replaces both of them.
            GroundBox g{o, {1e30f, 1e30f}, {-1e30f, -1e30f}};
            // The three low bits of `corner` pick the side on x, y and z: corner 5 (binary 101)
            // gives (0.5, -0.5, 0.5).
            for (int corner = 0; corner < 8; ++corner) {
                const platform::Vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                          (corner & 4) ? 0.5f : -0.5f);
                // Corners go through the object's transform, so position, turn and scale count. A
                // turned box yields the rectangle around it: a 2 by 2 box turned 45 degrees about
                // y reaches about 1.41 each way from its centre, not 1.
                const platform::Vec3 p = o->transform().transformPoint(box->center + sign * box->size);
                g.low = glm::min(g.low, platform::Vec2(p.x, p.z));
                g.high = glm::max(g.high, platform::Vec2(p.x, p.z));
            }
            boxes.push_back(g);
        }
    }
    return boxes;
}

// The play area and the walkable ground must match: ground past the area is
// ground nobody reaches, and area past the ground lets bodies walk off it.
void checkplayarea(const std::vector<platform::Object*>& objects, platform::SceneCheckReport& report) {
    // Tolerance in world units, so rounding in the transformed corners raises no warning where
    // edges meet.
    constexpr float kSlack = 0.01f;
    std::vector<PlayArea*> areas;
    for (platform::Object* o : objects)
        for (PlayArea* a : o->getComponents<PlayArea>()) areas.push_back(a);
    const std::vector<GroundBox> ground = groundboxes(objects);
    // A scene with neither an area nor ground boxes passes without a warning.
    if (areas.empty()) {
        std::vector<const platform::Object*> named;
        named.reserve(ground.size());
        for (const GroundBox& g : ground) named.push_back(g.object);
        if (!named.empty()) report.warn("the walkable ground has no PlayArea", named);
        return;
    }
    // Extra areas are reported together, and each one is still compared with the ground below.
    if (areas.size() > 1) {
        std::vector<const platform::Object*> named;
        named.reserve(areas.size());
        for (PlayArea* a : areas) named.push_back(&a->object());
        report.warn("a level has one PlayArea", named);
    }
    for (PlayArea* area : areas) {
        // These are the outer edges; the area's margin plays no part in the check.
        const platform::Vec2 lo = area->low(), hi = area->high();
        for (const GroundBox& g : ground)
            if (g.low.x < lo.x - kSlack || g.low.y < lo.y - kSlack || g.high.x > hi.x + kSlack ||
                g.high.y > hi.y + kSlack)
                report.warn("walkable ground reaches past the play area", {&area->object(), g.object});
        // Points along the area's edges, at most 1 unit apart, each on some ground.
        auto onground = [&](platform::Vec2 p) {
            return std::any_of(ground.begin(), ground.end(), [&](const GroundBox& g) {
                return p.x >= g.low.x - kSlack && p.x <= g.high.x + kSlack && p.y >= g.low.y - kSlack &&
                       p.y <= g.high.y + kSlack;
            });
        };
        // One step per unit of the longer side: an area of 200 by 120 gets 200 steps, 1 apart
        // along x and 0.6 along z. The lower limit of 1 keeps the division below valid for an area
        // of no size; the upper limit bounds the work, so sides beyond 4096 get wider gaps.
        const int steps = std::clamp(int(std::ceil(std::max(hi.x - lo.x, hi.y - lo.y))), 1, 4096);
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            // Each step tests one point on all four edges; the first and last steps fall on the
            // corners.
            const platform::Vec2 edge[] = {{lo.x + t * (hi.x - lo.x), lo.y},
                                           {lo.x + t * (hi.x - lo.x), hi.y},
                                           {lo.x, lo.y + t * (hi.y - lo.y)},
                                           {hi.x, lo.y + t * (hi.y - lo.y)}};
            const auto off = std::find_if(std::begin(edge), std::end(edge),
                                          [&](platform::Vec2 p) { return !onground(p); });
            if (off != std::end(edge)) {
                report.warn("the play area reaches past the walkable ground at (" +
                                platform::formatFloat(off->x) + ", " + platform::formatFloat(off->y) + ")",
                            {&area->object()});
                // The first uncovered point is enough: one warning per area, rather than one for
                // each point along a gap.
                break;
            }
        }
    }
}

} // namespace

void registerPlayerComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::add<PLayerMoveCtrl>("PLayerMoveCtrl");
    ComponentRegistry::add<camcontroller>("camcontroller");
    ComponentRegistry::add<CamFacer>("CamFacer");
    ComponentRegistry::add<FPSCounter>("FPSCounter");
    ComponentRegistry::add<Interactible>("Interactible");
    ComponentRegistry::add<ResourcePoint>("ResourcePoint");
    ComponentRegistry::add<AnimalBehaviour>("AnimalBehaviour");
    ComponentRegistry::add<coincollectible>("coincollectible");
    ComponentRegistry::add<disuppear>("disuppear");
    ComponentRegistry::add<piecemanager>("piecemanager");
    ComponentRegistry::add<PlayArea>("PlayArea");
    // Added once a process, in a slot of its context, so a reset adds them again.
    struct ChecksAdded {
        bool added = false;
    };
    // A reference into the context's slot, so setting it below is remembered by the next call.
    bool& checksAdded = platform::ProcessContext::current().slot<ChecksAdded>().added;
    if (!checksAdded) {
        checksAdded = true;
        platform::SceneChecks::add("the play area and the walkable ground match", checkplayarea);
    }

    // The two tag classes add no members, but need their own entries: the player's start() asks
    // the animator for them by type to attach its strike marks.
    platform::StateBehaviourRegistry::add<NormalisedTimeCallback>("NormalisedTimeCallback");
    platform::StateBehaviourRegistry::add<chopping>("chopping");
    platform::StateBehaviourRegistry::add<building>("building");
}

} // namespace game
