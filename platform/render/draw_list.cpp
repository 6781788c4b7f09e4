/*
 * Turns the object tree into flat lists of shapes and blob shadows, then lets shapes that block
 * the view be faded. gatherDrawList() walks each scene root with a Gatherer, which passes pop-in
 * scaling down to the children and adds up one footprint per root; that footprint becomes the
 * root's blob. Each shape keeps its root's index, which fadeShapesHiding() later compares with the
 * focus points, so both must refer to the same order of roots.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/animator_pose.h"
#include "platform/render/character_pose.h"
#include "platform/render/pop_in.h"

namespace platform {

namespace {

// The footprint on the ground of everything under one root that casts a shadow.
struct Footprint {
    // Starts inside out, so the first add() sets both corners and empty() holds until then.
    Vec2 min{INFINITY, INFINITY}, max{-INFINITY, -INFINITY};
    float lowest = INFINITY;
    bool empty() const { return min.x > max.x; }
    // Every kind is measured as a box. Turned 45 degrees about y, a unit box has a half extent of
    // 0.5 * (0.707 + 0.707) = 0.707 along x.
    void add(const Mat4& m) {
        // Half extents of the placed unit box along world x, y and z.
        Vec3 half = 0.5f * (glm::abs(Vec3(m[0])) + glm::abs(Vec3(m[1])) + glm::abs(Vec3(m[2])));
        Vec3 c(m[3]);
        min = glm::min(min, Vec2(c.x - half.x, c.z - half.z));
        max = glm::max(max, Vec2(c.x + half.x, c.z + half.z));
        lowest = std::min(lowest, c.y - half.y);
    }
};

class Gatherer {
public:
    Gatherer(const Frustum& frustum, double now, DrawList& out) : frustum_(frustum), now_(now), out_(out) {}

    // `popped` scales what a popping ancestor holds about that ancestor.
    void object(Object& o, int root, Footprint& footprint, const Mat4* popped) {
        if (!o.activeInHierarchy()) return;
        const auto& components = o.components();
        bool posed = false;
        CharacterPose pose;
        Mat4 toWorld(1);
        Mat4 pop(1);
        // Pop-ins are handled in a loop of their own, before the shapes, so the order of
        // components on the object does not matter.
        for (const auto& c : components) {
            auto* p = dynamic_cast<PopIn*>(c.get());
            if (!p || !p->isActiveAndEnabled()) continue;
            float t = p->age(now_);
            if (t < 0) continue;
            Vec3 base = o.transform().position();
            float k = popInScale(t, p->duration);
            // Scales about the object's position, not the world origin: at k = 0.5 a point 2 above
            // the base lands 1 above it.
            pop =
                glm::translate(Mat4(1), base) * glm::scale(Mat4(1), Vec3(k)) * glm::translate(Mat4(1), -base);
            if (popped) pop = *popped * pop;
            popped = &pop;
            for (const BurstPiece& b : burstPieces(t, p->burstDuration, p->burstPieces)) {
                Mat4 m =
                    glm::translate(Mat4(1), base + b.offset) *
                    glm::mat4_cast(glm::angleAxis(8 * t + b.offset.x, glm::normalize(Vec3(1, 2, 0.5f)))) *
                    glm::scale(Mat4(1), Vec3(b.size));
                // Burst pieces go straight into the list, with no frustum test and no part in the
                // shadow.
                out_.shapes.push_back({m, b.color, ShapeKind::Box, root});
            }
        }
        for (const auto& c : components) {
            auto* s = dynamic_cast<Shape*>(c.get());
            if (!s || !s->isActiveAndEnabled()) continue;
            // Pose and world matrix are worked out at the first enabled shape and shared by the
            // object's others; objects without shapes skip the work.
            if (!posed) {
                PoseKind kind;
                float t = 0;
                if (animatorPoseFor(o, kind, t)) pose = characterPose(kind, t);
                toWorld = o.transform().localToWorld();
                if (popped) toWorld = *popped * toWorld;
                posed = true;
            }
            Mat4 model = toWorld * posedShapeMatrix(*s, pose);
            // Comes before culling, so a root's shadow does not shrink when some of its shapes
            // leave the view.
            if (s->castShadow && s->kind != ShapeKind::Plane) footprint.add(model);
            BoundingSphere b = unitShapeBounds(model);
            if (!frustum_.intersectsSphere(b.centre, b.radius)) {
                ++out_.culled;
                continue;
            }
            out_.shapes.push_back({model, s->color, s->kind, root});
        }
        for (Transform* c : o.transform().children()) object(c->object(), root, footprint, popped);
    }

private:
    const Frustum& frustum_;
    double now_;
    DrawList& out_;
};

} // namespace

void gatherDrawList(World& world, const Frustum& frustum, const ShadowLook& shadows, DrawList& out) {
    out.shapes.clear();
    out.blobs.clear();
    out.culled = 0;
    Gatherer gather(frustum, world.clock().time(), out);
    const auto& roots = world.roots();
    for (int i = 0; i < int(roots.size()); ++i) {
        Footprint f;
        gather.object(*roots[i], i, f, nullptr);
        if (f.empty()) continue;
        Vec2 half = 0.5f * (f.max - f.min);
        if (std::max(half.x, half.y) * 2 > shadows.largest) continue;
        // A little wider than the footprint, at least a small round spot, fainter when high up.
        Vec2 radii = glm::max(half * 1.25f, Vec2(0.35f));
        float height = std::max(0.0f, f.lowest - shadows.groundHeight);
        // Fades linearly to nothing 4 units above the ground: a strength of 0.55 at height 1
        // becomes 0.55 * 0.75 = 0.4125.
        float strength = shadows.strength * std::clamp(1 - height / 4, 0.0f, 1.0f);
        Vec2 c = 0.5f * (f.min + f.max);
        BlobShadow blob{Vec3(c.x, shadows.groundHeight, c.y), radii, strength};
        if (strength > 0.01f && frustum.intersectsSphere(blob.centre, std::max(radii.x, radii.y)))
            out.blobs.push_back(blob);
    }
}

// Moves the segment into the box's own space, where the box spans -0.5 to 0.5 on each axis, and
// narrows the stretch t0..t1 that lies between each pair of faces.
bool segmentHitsUnitBox(const Mat4& model, Vec3 a, Vec3 b) {
    // A model flattened to no volume has no inverse and counts as not hit.
    if (std::abs(glm::determinant(Mat4(model))) < 1e-12f) return false;
    Mat4 inv = glm::inverse(model);
    Vec3 p = Vec3(inv * Vec4(a, 1)), q = Vec3(inv * Vec4(b, 1));
    Vec3 d = q - p;
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 3; ++axis) {
        // Parallel to these faces: dividing would blow up, so the segment either misses outright
        // or this axis sets no limit.
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(p[axis]) > 0.5f) return false;
            continue;
        }
        // From p = -2 with d = 4, the faces are crossed at 1.5 / 4 = 0.375 and 2.5 / 4 = 0.625.
        float ta = (-0.5f - p[axis]) / d[axis], tb = (0.5f - p[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta), t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

void fadeShapesHiding(DrawList& list, Vec3 camera, const std::vector<FocusPoint>& focus, float alpha) {
    if (focus.empty()) return;
    for (ShapeInstance& s : list.shapes) {
        if (s.kind == ShapeKind::Plane) continue;
        for (const FocusPoint& f : focus) {
            if (s.root == f.root) continue;
            if (segmentHitsUnitBox(s.model, camera, f.position)) {
                s.color.a *= alpha;
                // One fade per shape, however many focus points it hides: with alpha 0.3 it keeps
                // 0.3 of its opacity, not 0.09.
                break;
            }
        }
    }
}

} // namespace platform
