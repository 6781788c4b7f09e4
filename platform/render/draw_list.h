#pragma once
// What the world pass draws this frame: the shapes of active objects that the
// camera may see (each in its pose, placed in the world), and one soft blob
// shadow per scene root that casts one, sized to everything under it so a
// character with its load reads as one shadow.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/frustum.h"
#include "platform/render/shape.h"

namespace platform {

class World;

struct ShapeInstance {
    Mat4 model{1};
    Color color;
    ShapeKind kind = ShapeKind::Box;
    int root = -1; // index of the scene root it belongs to
};

struct BlobShadow {
    Vec3 centre{0, 0, 0}; // on the ground
    Vec2 radii{0, 0};     // half extents along x and z
    float strength = 0;   // 0..1 darkness at the centre
};

struct DrawList {
    std::vector<ShapeInstance> shapes;
    std::vector<BlobShadow> blobs;
    int culled = 0; // shapes left out because the camera cannot see them
};

struct ShadowLook {
    float groundHeight = 0;
    float strength = 0.55f;
    float largest = 8; // footprints wider than this (floors, the ground) cast none
};

// Fills `out` (cleared first) from the world's active shapes.
void gatherDrawList(World& world, const Frustum& frustum, const ShadowLook& shadows, DrawList& out);

// Fades the shapes that stand between the camera and a focus point, so the
// player stays in sight inside a building: their alpha is multiplied by
// `alpha`. Shapes of the focus's own root (the player and what it carries)
// stay as they are.
struct FocusPoint {
    Vec3 position{0, 0, 0};
    int root = -1;
};
void fadeShapesHiding(DrawList& list, Vec3 camera, const std::vector<FocusPoint>& focus, float alpha);

// True when the segment from `a` to `b` passes through the unit box placed by `model`.
bool segmentHitsUnitBox(const Mat4& model, Vec3 a, Vec3 b);

} // namespace platform
