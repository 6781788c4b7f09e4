/*
 * Puts meshes and per-instance data into OpenGL buffers and draws many copies of a mesh with one
 * call. uploadMesh() records the vertex layout in the mesh's vertex array but only switches on the
 * instance attributes; InstanceBuffer::draw() points those at its own buffer, so fill() has to
 * come first.
 */
#include "platform/render/gpu_mesh.h"

#include <cstddef>

#include "platform/render/gl.h"

namespace platform {

GpuMesh uploadMesh(const MeshData& m) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(unsigned)), m.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    // A divisor of 1 advances these attributes once per instance instead of once per vertex.
    for (GLuint loc = 2; loc <= 9; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    // The vertex array remembers the index buffer bound to it, so that buffer must still be bound
    // here.
    glBindVertexArray(0);
    g.indexCount = int(m.indices.size());
    return g;
}

void releaseMesh(GpuMesh& g) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
    glDeleteVertexArrays(1, &g.vao);
    g = {};
}

void InstanceBuffer::fill(const std::vector<InstanceData>& instances) {
    if (!buffer_) glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    std::size_t bytes = instances.size() * sizeof(InstanceData);
    // Growing to twice the need spares later reallocations: 1000 bytes reserve 2000, and a later
    // fill of 1500 fits. The old contents are lost, which is fine as every fill starts at offset
    // 0.
    if (bytes > capacity_) {
        capacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
}

void InstanceBuffer::draw(const GpuMesh& mesh, int first, int count) const {
    if (count <= 0) return;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = sizeof(InstanceData);
    // OpenGL 3.3 and ES 3.0 have no base-instance draw, so `first` becomes a byte offset and the
    // pointers are set again for each draw.
    const std::size_t base = std::size_t(first) * sizeof(InstanceData);
    auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (int col = 0; col < 4; ++col)
        glVertexAttribPointer(GLuint(2 + col), 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, model) + std::size_t(col) * 16));
    for (int col = 0; col < 3; ++col)
        glVertexAttribPointer(GLuint(6 + col), 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, normalMatrix) + std::size_t(col) * 12));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
}

void InstanceBuffer::release() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    capacity_ = 0;
}

InstanceData instanceOf(const Mat4& model, Color color) {
    InstanceData d;
    d.model = model;
    glm::mat3 upper(model);
    // The inverse transpose keeps normals square to stretched surfaces: a scale of (2, 1, 1) gives
    // (0.5, 1, 1). A flattened model has no inverse and uses its own axes.
    glm::mat3 n = std::abs(glm::determinant(upper)) > 1e-12f ? glm::transpose(glm::inverse(upper)) : upper;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) d.normalMatrix[c * 3 + r] = n[c][r];
    d.color = color;
    return d;
}

} // namespace platform
