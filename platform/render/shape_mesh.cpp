/*
 * Builds each unit shape as a fresh mesh, with no state kept between calls. Flat shapes are put
 * together from quads; round ones are a profile of radius and height spun about Y, and the sphere
 * and the capsule share one profile builder. The detail level only changes how many segments go
 * round.
 */
#include "platform/render/shape_mesh.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kPi = 3.14159265359f;

// Each quad brings its own four vertices, so faces that meet at an edge keep separate flat
// normals. The base is read before they are added: for a second face it is 4, giving triangles 4 5
// 6 and 4 6 7.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    unsigned base = unsigned(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            // The two side axes follow the normal's axis in turn: for axis 1 and s = 1 the normal
            // is +Y, u runs along Z, v along X, and the centre is (0, 0.5, 0).
            Vec3 n(0), u(0), v(0);
            n[axis] = s;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            addQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return m;
}

// A surface of revolution about Y from a profile of (radius, y) points, with
// normals from the profile's slope; flat caps where the profile ends off-axis.
MeshData revolve(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments) {
    MeshData m;
    const int rings = int(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * float(s) / segments;
            float ca = std::cos(a), sa = std::sin(a);
            Vec3 p(profile[r].x * ca, profile[r].y, profile[r].x * sa);
            Vec3 n = glm::normalize(Vec3(normals[r].x * ca, normals[r].y, normals[r].x * sa));
            m.vertices.push_back({p, n});
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // With 16 segments, r = 1 and s = 2 give a = 19 and b = 36, the vertex above it in the
            // next ring.
            unsigned a = unsigned(r * (segments + 1) + s), b = a + segments + 1;
            for (unsigned i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
        }
    // Caps get their own vertices because the rim's normals point outward, not up or down. An end
    // with radius 0, such as the cone's tip, needs none.
    auto cap = [&](float radius, float y, float ny) {
        if (radius <= 0) return;
        unsigned centre = unsigned(m.vertices.size());
        m.vertices.push_back({Vec3(0, y, 0), Vec3(0, ny, 0)});
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * float(s) / segments;
            m.vertices.push_back({Vec3(radius * std::cos(a), y, radius * std::sin(a)), Vec3(0, ny, 0)});
        }
        for (int s = 0; s < segments; ++s)
            for (unsigned i : {centre, centre + 1 + s, centre + 2 + s}) m.indices.push_back(i);
    };
    cap(profile.front().x, profile.front().y, -1);
    cap(profile.back().x, profile.back().y, 1);
    return m;
}

MeshData sphereLike(float halfCylinder, int segments) {
    // Two hemispheres (radius 0.5 across, squeezed to fit the unit height)
    // joined by a cylinder of half height `halfCylinder`.
    std::vector<Vec2> profile, normals;
    const int half = segments / 2;
    const float capHeight = 0.5f - halfCylinder;
    for (int i = 0; i <= half; ++i) {
        float a = -kPi / 2 + kPi / 2 * float(i) / half;
        profile.push_back({0.5f * std::cos(a), -halfCylinder + capHeight * std::sin(a)});
        // Radius and height factors are swapped against the position's, which keeps the normal
        // perpendicular when the cap is squashed: the capsule's caps are 0.5 wide but 0.25 high.
        normals.push_back({std::cos(a) * capHeight, std::sin(a) * 0.5f});
    }
    for (int i = 0; i <= half; ++i) {
        float a = kPi / 2 * float(i) / half;
        profile.push_back({0.5f * std::cos(a), halfCylinder + capHeight * std::sin(a)});
        normals.push_back({std::cos(a) * capHeight, std::sin(a) * 0.5f});
    }
    return revolve(profile, normals, segments);
}

} // namespace

int segmentsForDetail(int level) {
    static constexpr int segmentsAt[kShapeDetailLevels] = {16, 8, 5};
    // Levels outside the table use its nearest end, so level 7 gives 5 segments.
    return segmentsAt[std::clamp(level, 0, kShapeDetailLevels - 1)];
}

int detailForPixelRadius(float pixelRadius) {
    // A radius of 30 pixels gives level 0, 20 gives level 1 and 10 gives level 2.
    if (pixelRadius >= 24) return 0;
    return pixelRadius >= 16 ? 1 : 2;
}

MeshData buildShapeMesh(ShapeKind kind, int level) {
    const int segments = segmentsForDetail(level);
    switch (kind) {
    case ShapeKind::Box:
        return box();
    case ShapeKind::Sphere:
        return sphereLike(0, segments);
    case ShapeKind::Capsule:
        return sphereLike(0.25f, segments);
    case ShapeKind::Cylinder: {
        // Duplicate rings at the rims keep the side normals apart from the caps.
        return revolve({{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, segments);
    }
    case ShapeKind::Cone:
        // The side runs from radius 0.5 to 0 over a height of 1, so (1, 0.5) is perpendicular to
        // it.
        return revolve({{0.5f, -0.5f}, {0.0f, 0.5f}}, {{1, 0.5f}, {1, 0.5f}}, segments);
    case ShapeKind::Plane: {
        MeshData m;
        addQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
        return m;
    }
    }
    // Reached only by a value outside the enum.
    return box();
}

} // namespace platform
