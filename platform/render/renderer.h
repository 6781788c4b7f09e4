#pragma once
// Draws the world: the shapes of active objects under a directional and an
// ambient light, a soft blob shadow under each object, and a ground; then the
// interface (screen-space canvases and world-space labels and images).
// It is a System, so it draws at the render step of the frame. The window
// gives it its target each frame and frees its GPU objects before the GL
// context goes.
#include <memory>

#include "platform/core/system.h"
#include "platform/render/camera_view.h"
#include "platform/render/interface_painter.h"

namespace platform {

class World;
struct RenderResources;

class Renderer : public System {
public:
    explicit Renderer(World& world);
    ~Renderer() override;

    void setTarget(unsigned framebuffer, int width, int height, Vec2 pixelsPerPoint = {1, 1});
    void setPointerLook(const PointerLook& look) { look_ = look; }
    void render() override;
    void releaseGpu();

    const CameraView& lastView() const { return view_; }
    int shapesDrawn() const { return shapesDrawn_; }

private:
    void drawWorld();
    World& world_;
    std::unique_ptr<RenderResources> gpu_;
    bool hasTarget_ = false;
    unsigned framebuffer_ = 0;
    int width_ = 1, height_ = 1;
    Vec2 pixelsPerPoint_{1, 1};
    PointerLook look_;
    CameraView view_;
    int shapesDrawn_ = 0;
};

} // namespace platform
