#pragma once
// Procedural poses for characters made of shapes. The pose follows the
// animator's current state and normalised time, so what the player sees
// keeps the game's timing: the chop's strike falls at 3/7 of each loop, the
// moment the game counts a hit. Plain functions, no window needed.
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/shape.h"

namespace platform {

enum class PoseKind { Rest, Chop, Walk, Build, Death, Attention, Cheer };

// The pose a state plays, from words in its name ("Chop", "run", "Death"...).
PoseKind poseKindForState(std::string_view stateName);

// Where in its loop the strike of a chop lands.
inline constexpr float kChopStrikeFraction = 3.0f / 7.0f;

struct CharacterPose {
    Vec3 bodyOffset{0, 0, 0};   // whole character, in its local space
    float fallDegrees = 0;      // whole character tips forward about its feet
    float toolSwingDegrees = 0; // tool about its grip; positive swings forward/down
    float headNodDegrees = 0;   // head about its base
};

// The pose at `normalizedTime` (counting loops: 2.3 is 30 % into the third).
// Looping poses use the fraction within the loop; the death fall clamps at 1.
CharacterPose characterPose(PoseKind kind, float normalizedTime);

// The tool angle of a chop at a fraction of its loop: raised back, then down
// to the strike at kChopStrikeFraction, then back to rest.
float chopSwingDegrees(float loopFraction);

// Local matrix of one shape of a character in this pose: offset, rotation
// and size of the shape, moved by the pose according to its part.
Mat4 posedShapeMatrix(const Shape& shape, const CharacterPose& pose);

} // namespace platform
