#pragma once
// A unit shape's mesh on the GPU, drawn instanced from a shared buffer of
// per-instance data (model matrix, normal matrix, colour). Only render/
// includes this; the GL context must be current.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/shape_mesh.h"

namespace platform {

// What each instance brings, laid out as the shaders' locations 2 to 9 read it.
struct InstanceData {
    Mat4 model;
    float normalMatrix[9];
    Color color;
};

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
};

GpuMesh uploadMesh(const MeshData& mesh);
void releaseMesh(GpuMesh& mesh);

// A growing buffer of instance data, refilled every pass.
class InstanceBuffer {
public:
    void fill(const std::vector<InstanceData>& instances);
    // Draws `count` instances of `mesh`, starting at `first` in the last fill.
    void draw(const GpuMesh& mesh, int first, int count) const;
    void release();

private:
    unsigned buffer_ = 0;
    std::size_t capacity_ = 0;
};

InstanceData instanceOf(const Mat4& model, Color color);

} // namespace platform
