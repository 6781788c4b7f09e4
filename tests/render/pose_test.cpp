// Character poses follow the animator's timing: the chop and build strikes
// land at 3/7 of each loop, loops repeat, the death fall ends lying forward.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/character_pose.h"

using namespace platform;

namespace {

// Loop fraction (in steps of 1/700) where the tool is swung furthest forward.
float strikeFraction(PoseKind kind) {
    float best = -1e9f, at = -1;
    for (int i = 0; i < 700; ++i) {
        float f = float(i) / 700;
        float a = characterPose(kind, f).toolSwingDegrees;
        if (a > best) best = a, at = f;
    }
    return at;
}

Vec3 apply(const Mat4& m, Vec3 p) {
    return Vec3(m * Vec4(p, 1));
}

} // namespace

TEST(CharacterPose, StateNamesPickThePose) {
    const std::pair<const char*, PoseKind> cases[] = {
        {"Chop", PoseKind::Chop},    {"chopping", PoseKind::Chop}, {"Build", PoseKind::Build},
        {"Run", PoseKind::Walk},     {"walk", PoseKind::Walk},     {"Death", PoseKind::Death},
        {"defeat", PoseKind::Death}, {"Idle", PoseKind::Rest},     {"", PoseKind::Rest},
        {"Fight", PoseKind::Chop},   {"Die", PoseKind::Death},     {"Attention", PoseKind::Attention},
        {"Won", PoseKind::Cheer},
    };
    for (auto& [name, kind] : cases) EXPECT_EQ(poseKindForState(name), kind) << name;
}

TEST(CharacterPose, AttentionStandsStillAndACheerHopsWithTheToolUp) {
    for (float f : {0.0f, 0.3f, 0.7f}) {
        CharacterPose still = characterPose(PoseKind::Attention, f);
        EXPECT_EQ(still.bodyOffset, Vec3(0, 0, 0));
        EXPECT_FLOAT_EQ(still.toolSwingDegrees, characterPose(PoseKind::Attention, 0).toolSwingDegrees);
        EXPECT_LT(characterPose(PoseKind::Cheer, f).toolSwingDegrees, -120) << f;
    }
    EXPECT_GT(characterPose(PoseKind::Cheer, 0.5f).bodyOffset.y, 0.25f);
    EXPECT_NEAR(characterPose(PoseKind::Cheer, 0).bodyOffset.y, 0, 1e-4);
}

TEST(CharacterPose, ChopAndBuildStrikeAtThreeSevenths) {
    EXPECT_NEAR(strikeFraction(PoseKind::Chop), kChopStrikeFraction, 1.0f / 700);
    EXPECT_NEAR(strikeFraction(PoseKind::Build), kChopStrikeFraction, 1.0f / 700);
    // Raised back before the strike, forward at it, at rest where loops join.
    EXPECT_LT(chopSwingDegrees(0.25f), -45);
    EXPECT_GT(chopSwingDegrees(kChopStrikeFraction), 45);
    EXPECT_NEAR(chopSwingDegrees(0.0f), 0, 1e-3);
    EXPECT_NEAR(chopSwingDegrees(0.9999f), 0, 0.1);
}

TEST(CharacterPose, LoopsRepeatAndDeathHoldsAtItsEnd) {
    for (float f : {0.1f, 3.0f / 7.0f, 0.8f}) {
        EXPECT_NEAR(characterPose(PoseKind::Chop, 2 + f).toolSwingDegrees,
                    characterPose(PoseKind::Chop, f).toolSwingDegrees, 1e-2)
            << f;
        EXPECT_NEAR(characterPose(PoseKind::Walk, 5 + f).bodyOffset.y,
                    characterPose(PoseKind::Walk, f).bodyOffset.y, 1e-4);
    }
    // The walk bobs twice per loop, touching down at its ends and half way.
    EXPECT_NEAR(characterPose(PoseKind::Walk, 0.5f).bodyOffset.y, 0, 1e-4);
    EXPECT_GT(characterPose(PoseKind::Walk, 0.25f).bodyOffset.y, 0.05f);

    float previous = -1;
    for (float t : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}) {
        float fall = characterPose(PoseKind::Death, t).fallDegrees;
        EXPECT_GT(fall, previous);
        previous = fall;
    }
    EXPECT_FLOAT_EQ(characterPose(PoseKind::Death, 1).fallDegrees, 90);
    EXPECT_FLOAT_EQ(characterPose(PoseKind::Death, 3.5f).fallDegrees, 90); // it does not loop
}

TEST(CharacterPose, ToolTurnsAboutItsGripAndTheBodyFallsForward) {
    Shape tool;
    tool.part = ShapePart::Tool;
    tool.offset = {0.4f, 1.0f, 0.2f};
    tool.size = {0.1f, 0.8f, 0.1f};
    const Vec3 grip(0.4f, 0.6f, 0.2f), tip(0.4f, 1.4f, 0.2f);
    CharacterPose strike; // the tool alone (the chop also leans the body)
    strike.toolSwingDegrees = chopSwingDegrees(kChopStrikeFraction);
    Mat4 m = posedShapeMatrix(tool, strike);
    EXPECT_NEAR(glm::distance(apply(m, {0, -0.5f, 0}), grip), 0, 1e-4); // the unit shape's bottom is the grip
    Vec3 posedTip = apply(m, {0, 0.5f, 0});
    EXPECT_GT(posedTip.z, tip.z + 0.3f); // swung forward (+Z)
    EXPECT_LT(posedTip.y, tip.y);

    Shape head;
    head.part = ShapePart::Head;
    head.offset = {0, 1.6f, 0};
    head.size = {0.4f, 0.4f, 0.4f};
    Vec3 lying = apply(posedShapeMatrix(head, characterPose(PoseKind::Death, 1)), {0, 0, 0});
    EXPECT_NEAR(lying.y, 0, 1e-4);    // down at the feet' height
    EXPECT_NEAR(lying.z, 1.6f, 1e-4); // forward
    // A shape with no part still follows the whole character.
    Shape plain;
    plain.offset = head.offset;
    EXPECT_NEAR(apply(posedShapeMatrix(plain, characterPose(PoseKind::Death, 1)), {0, 0, 0}).z, 1.6f, 1e-4);
}
