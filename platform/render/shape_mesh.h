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

MeshData buildShapeMesh(ShapeKind kind);

} // namespace platform
