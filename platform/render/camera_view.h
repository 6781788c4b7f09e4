#pragma once
// The view the world is drawn through: the scene's main camera turned into
// OpenGL matrices. The world is Y-up with +Z forward; GL looks down -Z, so the
// view flips Z.
#include "platform/core/math.h"

namespace platform {

class World;

struct CameraView {
    Mat4 view{1};
    Mat4 projection{1};
    Vec3 position{0, 0, 0};
    bool fromScene = false; // false: no camera in the scene (the world is not drawn)
};

CameraView cameraViewFor(World& world, int screenWidth, int screenHeight);
CameraView cameraViewFrom(Vec3 position, Quat rotation, float fieldOfViewDegrees, float nearPlane,
                          float farPlane, float aspect);

// Screen pixels (origin bottom left, as Screen has it) of a world point;
// false when it is behind the camera.
bool projectToScreen(const CameraView& view, Vec3 world, int screenWidth, int screenHeight, Vec2& out);

} // namespace platform
