#pragma once
// Triangle meshes of the unit shapes (1 across, centred on the origin), with
// normals. Built once on the CPU; the renderer uploads them.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/shape.h"

namespace platform {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<unsigned> indices;
};

// Levels of detail: a round shape with fewer segments round it where it
// covers few pixels on screen (a box or a plane is the same at every level).
// Level 0 is the full shape.
inline constexpr int kShapeDetailLevels = 3;
int segmentsForDetail(int level);
// The level for a shape whose bounding sphere is `pixelRadius` pixels across on screen, halved.
int detailForPixelRadius(float pixelRadius);

MeshData buildShapeMesh(ShapeKind kind, int level = 0);

} // namespace platform
