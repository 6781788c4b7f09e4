/*
 * Warns of shapes whose level tops share a height and overlap on the ground, where they would
 * flicker. Each active shape is first reduced to a top height and a footprint, leaving out tilted
 * and see-through ones; then each pair of faces is compared once, so the work grows with the
 * square of their number. The world is only read.
 */
#include "platform/render/coplanar_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/world.h"
#include "platform/render/character_pose.h"
#include "platform/render/shape.h"

namespace platform {

namespace {

// The footprint's y components hold world z.
struct TopFace {
    const Object* object;
    float height;
    Vec2 min, max; // footprint on the ground
};

constexpr float kSameHeight = 0.002f;

// The level top face of a box, cylinder or plane, if it has one.
bool topFaceOf(const Shape& s, TopFace& out) {
    if (s.kind != ShapeKind::Box && s.kind != ShapeKind::Cylinder && s.kind != ShapeKind::Plane) return false;
    if (s.color.a < 1) return false;
    // Uses the default pose, so the angles and offsets a character's state would add are left out.
    Mat4 m = s.object().transform().localToWorld() * posedShapeMatrix(s, CharacterPose{});
    Vec3 up = glm::normalize(Vec3(m[1]));
    if (std::abs(up.y) < 0.9999f) return false; // tilted: its top is not level
    // Picks the local end that faces up: on an upside-down box, up.y is about -1 and the -0.5 end
    // is the top. A plane has no thickness, so its face is at 0.
    float top = s.kind == ShapeKind::Plane ? 0.0f : 0.5f * (up.y > 0 ? 1.0f : -1.0f);
    out.object = &s.object();
    out.height = (m * Vec4(0, top, 0, 1)).y;
    // Starts inside out, so the first corner sets both limits. The result is the axis-aligned box
    // round the four corners, for a cylinder too: a unit square turned by 45 degrees spans about
    // 1.41 each way.
    out.min = Vec2(INFINITY), out.max = Vec2(-INFINITY);
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) {
            Vec4 p = m * Vec4(x, top, z, 1);
            out.min = glm::min(out.min, Vec2(p.x, p.z));
            out.max = glm::max(out.max, Vec2(p.x, p.z));
        }
    return true;
}

std::string pathOf(const Object& o) {
    std::string path = o.name();
    // Each parent goes in front, so the path reads from the root down, as in "Village/Hut/Roof".
    for (Transform* p = o.transform().parent(); p; p = p->parent()) path = p->object().name() + "/" + path;
    return path;
}

} // namespace

std::vector<std::string> coplanarTopFaceWarnings(World& world) {
    std::vector<TopFace> faces;
    for (Shape* s : world.findComponents<Shape>()) {
        TopFace f;
        if (s->isActiveAndEnabled() && topFaceOf(*s, f)) faces.push_back(f);
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j) {
            const TopFace &a = faces[i], &b = faces[j];
            // Shapes on the same object are not compared. Heights 1.000 and 1.001 count as equal,
            // 1.000 and 1.003 do not.
            if (a.object == b.object || std::abs(a.height - b.height) > kSameHeight) continue;
            Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
            // Leaves out faces that only touch or lie apart: spans of 0 to 1 and 1 to 2 overlap by
            // 0, and separate ones give a negative width.
            if (hi.x - lo.x <= 1e-3f || hi.y - lo.y <= 1e-3f) continue;
            char height[32];
            std::snprintf(height, sizeof height, "%.3f", a.height);
            lines.push_back("render: " + pathOf(*a.object) + " and " + pathOf(*b.object) +
                            " have overlapping level tops at height " + height +
                            " and flicker; raise one of them a little");
        }
    return lines;
}

} // namespace platform
