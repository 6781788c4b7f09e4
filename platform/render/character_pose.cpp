#include "platform/render/character_pose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {

constexpr float kTwoPi = 6.28318530718f;

bool nameHas(const std::string& lowered, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (lowered.find(w) != std::string::npos) return true;
    return false;
}

float loopFraction(float t) {
    float f = t - std::trunc(t);
    return f < 0 ? f + 1 : f;
}

float smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

// A swing that is raised back to `raised` degrees, strikes at `strike`
// degrees exactly at kChopStrikeFraction, and returns to rest by the loop's end.
float swing(float f, float raised, float strike) {
    constexpr float raiseEnd = 2.0f / 7.0f;
    if (f < raiseEnd) return raised * smooth(f / raiseEnd);
    if (f <= kChopStrikeFraction) {
        float u = (f - raiseEnd) / (kChopStrikeFraction - raiseEnd);
        return lerp(raised, strike, u * u); // accelerates into the strike
    }
    return lerp(strike, 0.0f, smooth((f - kChopStrikeFraction) / (1 - kChopStrikeFraction)));
}

Mat4 rotationAboutX(Vec3 pivot, float degrees) {
    Mat4 m = glm::translate(Mat4(1), pivot);
    m = glm::rotate(m, glm::radians(degrees), Vec3(1, 0, 0));
    return glm::translate(m, -pivot);
}

} // namespace

PoseKind poseKindForState(std::string_view stateName) {
    std::string lowered(stateName);
    for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (nameHas(lowered, {"death", "die", "dead", "defeat"})) return PoseKind::Death;
    if (nameHas(lowered, {"chop", "hit", "gather", "attack", "fight"})) return PoseKind::Chop;
    if (nameHas(lowered, {"build", "hammer"})) return PoseKind::Build;
    if (nameHas(lowered, {"walk", "run", "move"})) return PoseKind::Walk;
    if (nameHas(lowered, {"attention", "salute"})) return PoseKind::Attention;
    if (nameHas(lowered, {"won", "cheer", "victory"})) return PoseKind::Cheer;
    return PoseKind::Rest;
}

float chopSwingDegrees(float f) {
    return swing(loopFraction(f), -100, 70);
}

CharacterPose characterPose(PoseKind kind, float t) {
    CharacterPose p;
    float f = loopFraction(t);
    switch (kind) {
    case PoseKind::Rest:
        break;
    case PoseKind::Chop:
        p.toolSwingDegrees = chopSwingDegrees(f);
        p.fallDegrees = p.toolSwingDegrees * 0.08f; // the body leans into the swing
        break;
    case PoseKind::Build:
        // The hammer's strike is timed like the chop's: the game counts it at 3/7.
        p.toolSwingDegrees = swing(f, -70, 35);
        p.headNodDegrees = 10;
        break;
    case PoseKind::Walk:
        // Two steps per loop: the body bobs twice, the tool sways once.
        p.bodyOffset.y = 0.08f * std::abs(std::sin(kTwoPi * f));
        p.toolSwingDegrees = 15 * std::sin(kTwoPi * f);
        p.headNodDegrees = 3 * std::sin(2 * kTwoPi * f);
        break;
    case PoseKind::Death:
        p.fallDegrees = 90 * smooth(std::clamp(t, 0.0f, 1.0f));
        break;
    case PoseKind::Attention:
        // Straight up, the tool held upright before the chest, chin raised.
        p.toolSwingDegrees = -25;
        p.headNodDegrees = -8;
        p.fallDegrees = -3;
        break;
    case PoseKind::Cheer:
        // A hop per loop with the tool thrust up high.
        p.bodyOffset.y = 0.3f * std::abs(std::sin(kTwoPi * f * 0.5f));
        p.toolSwingDegrees = -150 + 20 * std::sin(kTwoPi * f);
        p.headNodDegrees = -10;
        break;
    }
    return p;
}

Mat4 posedShapeMatrix(const Shape& shape, const CharacterPose& pose) {
    Mat4 base = glm::translate(Mat4(1), shape.offset) * glm::mat4_cast(shape.rotation) *
                glm::scale(Mat4(1), shape.size);
    // The bottom of the shape along its own up axis: a tool's grip, a head's neck.
    Vec3 pivot = shape.offset - shape.rotation * Vec3(0, shape.size.y * 0.5f, 0);
    Mat4 part(1);
    if (shape.part == ShapePart::Tool)
        part = rotationAboutX(pivot, pose.toolSwingDegrees);
    else if (shape.part == ShapePart::Head)
        part = rotationAboutX(pivot, pose.headNodDegrees);
    Mat4 whole = glm::translate(Mat4(1), pose.bodyOffset) * rotationAboutX(Vec3(0), pose.fallDegrees);
    return whole * part * base;
}

} // namespace platform
