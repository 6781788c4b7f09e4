#include "platform/render/camera_view.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/ui/camera.h"

namespace platform {

CameraView cameraViewFrom(Vec3 position, Quat rotation, float fov, float nearPlane, float farPlane,
                          float aspect) {
    CameraView v;
    Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    v.view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
    v.projection = glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
    v.position = position;
    return v;
}

CameraView cameraViewFor(World& world, int w, int h) {
    if (Camera* cam = Camera::main(world)) {
        CameraView v;
        v.view = cam->viewMatrix();
        v.projection = cam->projectionMatrix();
        v.position = cam->transform().position();
        v.fromScene = true;
        return v;
    }
    // No camera in the scene: a view of the origin from behind and above, for
    // projections; the renderer draws no world without a scene camera.
    Vec3 eye(0, 12, -12);
    return cameraViewFrom(eye, lookRotation(-eye), 60, 0.3f, 1000, float(w) / float(h > 0 ? h : 1));
}

bool projectToScreen(const CameraView& v, Vec3 p, int w, int h, Vec2& out) {
    Vec4 clip = v.projection * v.view * Vec4(p, 1);
    if (clip.w <= 1e-6f) return false;
    Vec3 ndc = Vec3(clip) / clip.w;
    out = Vec2((ndc.x * 0.5f + 0.5f) * float(w), (ndc.y * 0.5f + 0.5f) * float(h));
    return true;
}

} // namespace platform
