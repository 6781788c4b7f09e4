// Field values through JSON: every kind read and written back, defaults for
// unnamed fields, and the error line for a value of the wrong kind.
#include <gtest/gtest.h>

#include "asset_test_support.h"
#include "platform/assets/internal/json_fields.h"
#include "platform/assets/scene_loader.h"

namespace fixtures {
namespace {

using platform::assets_internal::Json;

// Wraps a fragment of JSON members, without braces, into a scene. The fragment lands after the
// type of Thing's AllKinds, and the comma is added only when there is something to follow it:
// "count": 9 becomes {"type": "AllKinds", "count": 9}. Mark is there so that fields can refer to
// the id "m".
std::string sceneWith(const std::string& fields) {
    return R"({"objects": [
      {"id": "m", "name": "Mark", "components": [{"type": "Marker", "value": 3}]},
      {"id": "t", "name": "Thing", "components": [{"type": "AllKinds")" +
           (fields.empty() ? "" : ", " + fields) + "}]}]}";
}

// Passes the writer's visitor to the component's own visitFields, so the result holds each field
// that the component visits, whether a file named it or not.
Json writeAll(AllKinds& c) {
    return platform::assets_internal::writeFields([&](FieldVisitor& v) { c.visitFields(v); });
}

using FieldsTest = AssetTest;

TEST_F(FieldsTest, EveryKindReadsAndWritesBack) {
    const Json given = Json::parse(R"({
      "enabled": false, "flag": false, "count": -42, "speed": 0.25, "label": "tree line",
      "v2": [0.5, -1.5], "v3": [1, 2, 4], "i2": [-1, 2], "i3": [3, -4, 5],
      "euler": [10, 20, 30], "tint": [0.5, 0.25, 1, 0.75], "mood": "Sleepy",
      "other": "m", "marker": "m", "spawn": "Tree",
      "weights": [1, 0.5, 0.25], "corners": [[1, 1, 1], [2, 2, 2]],
      "level": {"level": 3, "cost": 12.5, "unlocks": ["wall", "gate"]},
      "levels": [{"level": 1, "cost": 1, "unlocks": []}, {"level": 2, "cost": 2, "unlocks": ["a"]}],
      "targets": ["m", null]
    })");
    // dump() gives the object with its outer braces. Dropping the first and last characters leaves
    // the bare members that sceneWith expects.
    ASSERT_TRUE(
        loadSceneText(world, sceneWith(given.dump().substr(1, given.dump().size() - 2)), "s.json", nullptr))
        << testing::PrintToString(errors());
    auto* c = world.find("Thing")->getComponent<AllKinds>();
    Json written = writeAll(*c);

    // References come back as the target's path; the quaternion as Euler degrees.
    Json expected = given;
    expected["other"] = "Mark";
    expected["marker"] = "Mark (Marker)";
    expected["targets"] = Json::array({"Mark", nullptr});
    // The input names no "turn", but the writer puts out that field too, so it has to go before
    // the two objects can be equal.
    written.erase("turn");
    EXPECT_EQ(written, expected);
    // The written text shows only names, so the pointers are compared as well, to prove that the
    // references reached these very objects.
    EXPECT_EQ(c->marker.get(), world.find("Mark")->getComponent<Marker>());
    EXPECT_EQ(c->targets[0].get(), world.find("Mark"));
}

TEST_F(FieldsTest, QuaternionFieldsReadAsEulerDegrees) {
    ASSERT_TRUE(loadSceneText(world, sceneWith(R"("turn": [0, 90, 0])"), "s.json", nullptr));
    auto* c = world.find("Thing")->getComponent<AllKinds>();
    // The angles pass through a quaternion and floats, so the rotation is compared by angle and
    // the written Y value with a tolerance, not for exact equality.
    EXPECT_LT(angleBetween(c->turn, quatFromEuler({0, 90, 0})), 0.01f);
    Json turn = writeAll(*c)["turn"];
    EXPECT_NEAR(turn[1].get<float>(), 90.0f, 0.01f);
}

TEST_F(FieldsTest, ColourAlsoReadsAsHexText) {
    // Two hex digits per channel, alpha last: FF is 255 and gives 1, 80 is 128 and gives 128/255,
    // 00 gives 0, and 40 is 64 and gives 64/255.
    ASSERT_TRUE(loadSceneText(world, sceneWith(R"("tint": "#FF800040")"), "s.json", nullptr));
    Color c = world.find("Thing")->getComponent<AllKinds>()->tint;
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_NEAR(c.a, 64 / 255.0f, 1e-6);
}

TEST_F(FieldsTest, UnnamedFieldsKeepTheirInitialisers) {
    ASSERT_TRUE(loadSceneText(world, sceneWith(R"("count": 9, "level": {"cost": 4})"), "s.json", nullptr));
    auto* c = world.find("Thing")->getComponent<AllKinds>();
    // A component that no file has touched supplies the expected values, so the test still holds
    // when an initialiser in the class changes.
    AllKinds fresh;
    EXPECT_EQ(c->count, 9);
    EXPECT_EQ(c->level.cost, 4);
    EXPECT_EQ(c->level.level, fresh.level.level); // a record keeps its unnamed fields too
    EXPECT_EQ(c->speed, fresh.speed);
    EXPECT_EQ(c->label, fresh.label);
    EXPECT_EQ(c->v3, fresh.v3);
    EXPECT_TRUE(c->enabled());
}

TEST_F(FieldsTest, WrongKindsAreOneLineNamingFileObjectAndField) {
    // One faulty fragment for sceneWith and the complete error line it must produce.
    struct Case {
        const char* fields;
        const char* line;
    };
    // The range cases turn on the C++ type behind the field: 3000000000 is whole but above the int
    // maximum of 2147483647, and 1e300 fits a double but not a float. A wrong length quotes the
    // whole array or its count, while a wrong element is quoted alone, as 2.5 is for i2.
    const Case cases[] = {
        {R"("count": 1.5)", "s.json: Thing: AllKinds.count: expected a whole number, got 1.5"},
        {R"("count": 3000000000)",
         "s.json: Thing: AllKinds.count: expected a whole number in range, got 3000000000"},
        {R"("flag": 1)", "s.json: Thing: AllKinds.flag: expected true or false, got 1"},
        {R"("label": 5)", "s.json: Thing: AllKinds.label: expected a string, got 5"},
        {R"("v3": [1, 2])", "s.json: Thing: AllKinds.v3: expected an array of 3 numbers, got [1,2]"},
        {R"("i2": [1, 2.5])", "s.json: Thing: AllKinds.i2: expected a whole number, got 2.5"},
        {R"("mood": "Happy")",
         "s.json: Thing: AllKinds.mood: expected one of Calm, Angry, Sleepy, got \"Happy\""},
        {R"("tint": "#12")", "s.json: Thing: AllKinds.tint: expected a colour \"#RRGGBB[AA]\", got \"#12\""},
        {R"("corners": [[1, 1, 1]])", "s.json: Thing: AllKinds.corners: expected exactly 2 elements, got 1"},
        {R"("levels": [{"cost": "x"}])",
         "s.json: Thing: AllKinds.levels[0].cost: expected a number, got \"x\""},
        {R"("level": {"hp": 1})", "s.json: Thing: AllKinds.level.hp: unknown field"},
        {R"("speeed": 1)", "s.json: Thing: AllKinds.speeed: unknown field"},
        {R"("other": 4)",
         "s.json: Thing: AllKinds.other: expected an object id (\"id\" or \"id/Child\") or null, got 4"},
        {R"("speed": 1e300)", "s.json: Thing: AllKinds.speed: expected a float, got 1e+300"},
    };
    for (const Case& c : cases) {
        // The captured lines pile up, and the comparison below is with the whole list, so the line
        // of the case before must go first.
        Console::clearCaptured();
        EXPECT_FALSE(loadSceneText(world, sceneWith(c.fields), "s.json", nullptr)) << c.fields;
        EXPECT_EQ(errors(), std::vector<std::string>{c.line}) << c.fields;
        // A failed load leaves nothing behind, not even Mark, which has no fault of its own. The
        // next case therefore starts from an empty world too.
        EXPECT_EQ(world.objectCount(), 0u) << c.fields;
    }
}

} // namespace
} // namespace fixtures
