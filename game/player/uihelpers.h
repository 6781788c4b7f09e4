#pragma once
// The few user-interface, camera and input reads the player and world
// components make, in one place.
#include <string>

#include "game/player/camcontroller.h"
#include "platform/core/math.h"

namespace platform {
class Object;
class Label;
class Image;
class Camera;
class Collider;
} // namespace platform

namespace game {

void setLabelText(platform::Label* label, const std::string& text);
// The vertical anchored position of the label's layout rectangle.
void setAnchoredY(platform::Object& labelObject, float y);
void setAlpha(platform::Label* label, float alpha);
void setAlpha(platform::Image* image, float alpha);

// The main camera's object (null when the scene has none).
platform::Object* mainCameraObject();
// Casts a ray from `camera` through a screen point against `surface` only.
bool rayThroughScreenHits(platform::Camera& camera, const platform::Collider& surface,
                          platform::Vec2 screenPoint, platform::Vec3& worldHit);

// The primary pointer (first touch or left mouse button) this frame.
PointerSample readPrimaryPointer();
bool spaceKeyDown();
bool leftShiftKeyDown();

} // namespace game
