#pragma once
// Draws the world: a sky from the horizon up, the shapes of active objects
// the camera can see (culled against its view, drawn instanced by kind) in
// the scene's colours under a sun and an ambient light, one soft blob shadow
// per object, a ground out to the horizon, and a haze over the distance;
// then the interface (screen-space canvases and world-space labels and
// images). Shapes that hide the player fade so it stays in sight.
// It is a System, so it draws at the render step of the frame. The window
// gives it its target each frame and frees its GPU objects before the GL
// context goes.
#include <memory>

#include "platform/core/system.h"
#include "platform/render/camera_view.h"
#include "platform/render/draw_list.h"
#include "platform/render/interface_painter.h"

namespace platform {

class World;
struct RenderResources;
struct WorldLook;
struct WorldBatches;

// The sky's colour overhead; it also fills the bars round a letterboxed game.
Vec3 skyColour();

class Renderer : public System {
public:
    explicit Renderer(World& world);
    ~Renderer() override;

    void setTarget(unsigned framebuffer, int width, int height, Vec2 pixelsPerPoint = {1, 1});
    void setPointerLook(const PointerLook& look) { look_ = look; }
    void render() override;
    void sceneLoaded() override { checkScene_ = true; }
    void releaseGpu();

    const CameraView& lastView() const { return view_; }
    // Of the last frame: shapes drawn, shapes the camera could not see, and
    // the world pass's draw calls.
    int shapesDrawn() const { return shapesDrawn_; }
    int shapesCulled() const { return list_.culled; }
    int drawCalls() const { return drawCalls_; }

private:
    // The world pass, phase by phase.
    void drawWorld();
    void beginWorldPass();
    void fadeWhatHidesTheFocus(int focusLayer);
    void batchOpaque(WorldBatches& out);
    void batchGround(const WorldLook& look, WorldBatches& out);
    void batchBlended(WorldBatches& out);
    void drawOpaque(const WorldBatches& batches, const WorldLook& look);
    void drawSky(const Mat4& inverseViewProjection);
    void drawBlended(const WorldBatches& batches);
    World& world_;
    std::unique_ptr<RenderResources> gpu_;
    bool hasTarget_ = false;
    bool checkScene_ = true;
    unsigned framebuffer_ = 0;
    int width_ = 1, height_ = 1;
    Vec2 pixelsPerPoint_{1, 1};
    PointerLook look_;
    CameraView view_;
    DrawList list_;
    int shapesDrawn_ = 0;
    int drawCalls_ = 0;
};

} // namespace platform
