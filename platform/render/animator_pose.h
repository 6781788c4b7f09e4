#pragma once
// Reads the pose a character's shapes take from the animator that drives it
// (on the object or a parent): the pose of its current state and that
// state's normalised time.
#include "platform/render/character_pose.h"

namespace platform {

class Object;

// False when no enabled animator drives the object.
bool animatorPoseFor(Object& object, PoseKind& kind, float& normalizedTime);

} // namespace platform
