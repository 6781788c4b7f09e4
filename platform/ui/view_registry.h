#pragma once
// The enabled cameras and canvases of one World, kept up to date as they are
// enabled and disabled, so finding the main camera or the canvases to draw
// and hit-test reads a short list instead of walking the scene.
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace platform {

class World;
class Camera;
class Canvas;

class ViewRegistry : public System {
public:
    explicit ViewRegistry(World&) {}

    void add(Camera& camera);
    void remove(const Camera& camera);
    void add(Canvas& canvas);
    void remove(const Canvas& canvas);

    // The camera tagged "MainCamera", else the first in scene order; null when none is enabled.
    Camera* mainCamera() const;
    // Enabled canvases (nested ones too) in scene order.
    std::vector<Canvas*> canvasesInSceneOrder() const;

private:
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Canvas>> canvases_;
};

} // namespace platform
