// Shapes load from scenes by field and enum name, and the unit meshes the
// renderer draws fit their unit box with sound normals and indices.
#include <gtest/gtest.h>

#include "platform/assets/scene_loader.h"
#include "platform/core/console.h"
#include "platform/core/world.h"
#include "platform/render/shape.h"
#include "platform/render/shape_mesh.h"

using namespace platform;

TEST(Shape, LoadsFromASceneAndRejectsAnUnknownKind) {
    registerShapeComponents();
    World world;
    // Enum fields are given by enumerator name and the colour as six hex digits, which must load
    // with alpha 1.
    const char* scene = R"({"objects": [{"name": "Axe", "components": [
        {"type": "Shape", "kind": "Cone", "part": "Tool", "color": "#ff0000", "size": [0.1, 0.8, 0.1],
         "offset": [0.4, 1, 0.2], "castShadow": false}]}]})";
    ASSERT_TRUE(loadSceneText(world, scene, "axe.json", nullptr));
    Shape* s = world.find("Axe")->getComponent<Shape>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, ShapeKind::Cone);
    EXPECT_EQ(s->part, ShapePart::Tool);
    EXPECT_EQ(s->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(s->size, Vec3(0.1f, 0.8f, 0.1f));
    EXPECT_EQ(s->offset, Vec3(0.4f, 1, 0.2f));
    EXPECT_FALSE(s->castShadow);

    // Capture starts after the good load, so the count below covers only what the failing one
    // logs.
    Console::startCapture();
    World other;
    EXPECT_FALSE(loadSceneText(
        other, R"({"objects": [{"name": "B", "components": [{"type": "Shape", "kind": "Cube"}]}]})",
        "bad.json", nullptr));
    Console::stopCapture();
    // One message is expected, and it has to name both the file and the field at fault.
    ASSERT_EQ(Console::captured().size(), 1u);
    EXPECT_NE(Console::captured()[0].text.find("bad.json"), std::string::npos);
    EXPECT_NE(Console::captured()[0].text.find("kind"), std::string::npos);
    // A rejected scene must leave nothing behind, not even the object whose component failed.
    EXPECT_EQ(other.objectCount(), 0u);
}

TEST(ShapeMesh, EveryKindFitsTheUnitBoxWithUnitNormals) {
    // Walks the enum by number and treats Plane as the last kind; one added after it would not be
    // covered until this bound moves.
    for (int k = 0; k <= int(ShapeKind::Plane); ++k) {
        MeshData m = buildShapeMesh(ShapeKind(k));
        ASSERT_FALSE(m.indices.empty()) << k;
        ASSERT_EQ(m.indices.size() % 3, 0u) << k;
        // Starts inverted, so the first vertex sets both corners.
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4) << k;
        }
        // An index must be below the vertex count, or a triangle would refer to a vertex that does
        // not exist.
        for (unsigned i : m.indices) ASSERT_LT(i, m.vertices.size()) << k;
        // A plane has no thickness, so both its y bounds are 0; the other kinds reach half a unit
        // up and down.
        const float flatY = ShapeKind(k) == ShapeKind::Plane ? 0.0f : 0.5f;
        EXPECT_NEAR(hi.x, 0.5f, 1e-4) << k;
        EXPECT_NEAR(lo.x, -0.5f, 1e-4) << k;
        EXPECT_NEAR(hi.y, flatY, 1e-4) << k;
        EXPECT_NEAR(lo.y, -flatY, 1e-4) << k;
        EXPECT_NEAR(hi.z, 0.5f, 1e-4) << k;
        // The coarser levels stay inside the unit box, with fewer triangles for round kinds.
        for (int level = 1; level < kShapeDetailLevels; ++level) {
            // Level 0 is the finest and higher numbers are coarser, so each level is compared with
            // the one just before it.
            MeshData coarse = buildShapeMesh(ShapeKind(k), level);
            MeshData finer = buildShapeMesh(ShapeKind(k), level - 1);
            // Measures how far a vertex sticks out of the box: x at 0.6 gives 0.1, while anything
            // within 0.5 on every axis gives 0.
            for (const MeshVertex& v : coarse.vertices)
                EXPECT_LE(glm::length(glm::max(glm::abs(v.position) - Vec3(0.5f), Vec3(0))), 1e-4f) << k;
            // Boxes and planes have no curve to simplify, so they are not required to lose
            // triangles.
            const bool round = ShapeKind(k) != ShapeKind::Box && ShapeKind(k) != ShapeKind::Plane;
            if (round) {
                EXPECT_LT(coarse.indices.size(), finer.indices.size()) << k << " level " << level;
            }
        }
    }
    // Smaller on screen, never more detail.
    for (float px = 0.5f; px < 100; px *= 1.5f)
        EXPECT_GE(detailForPixelRadius(px), detailForPixelRadius(px * 1.5f));
    // The loop above compares radii below 150 only with each other; this fixes the actual level
    // for a large shape, the finest.
    EXPECT_EQ(detailForPixelRadius(200), 0);
}
