#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/render/coplanar_check.h"
#include "platform/render/gl.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/lighting.h"
#include "platform/render/shaders.h"
#include "platform/render/view_cover.h"

namespace platform {

namespace {

constexpr int kKinds = 6;
const Vec3 kHorizon(0.80f, 0.89f, 0.94f);
const Vec3 kZenith(0.33f, 0.60f, 0.88f);
const Color kGroundColor{0.49f, 0.733f, 0.322f, 1}; // the game scene's grass
// The renderer's ground lies this far below the ground height, so a scene's
// own ground at that height covers it without the two fighting.
constexpr float kGroundBelow = 0.02f;
constexpr float kHidingAlpha = 0.3f;
// Shapes wider than this are floors (drawn after what stands on them).
constexpr float kFloorRadius = 40;

struct Look {
    Lighting light;
    bool ground = true;
    float groundHeight = 0, groundSize = 2000;
    ShadowLook shadows;
    Vec2 haze{45, 220};
    int focusLayer = -1;

    static Look fromSettings() {
        const Settings& s = Settings::global();
        Look l;
        l.light.ambient = s.getFloat("render.ambient", l.light.ambient);
        l.ground = s.getBool("render.ground", true);
        l.groundHeight = s.getFloat("render.groundHeight", 0);
        l.groundSize = s.getFloat("render.groundSize", l.groundSize);
        l.shadows.groundHeight = l.groundHeight;
        l.shadows.strength = s.getFloat("render.shadowStrength", l.shadows.strength);
        l.haze = {s.getFloat("render.hazeStart", l.haze.x), s.getFloat("render.hazeEnd", l.haze.y)};
        l.focusLayer = layerFromName(s.getString("render.focusLayer", "Player"));
        return l;
    }
};

} // namespace

Vec3 skyColour() {
    return kZenith;
}

struct RenderResources {
    GLuint shapeProgram = 0, blobProgram = 0, skyProgram = 0, emptyVao = 0;
    std::array<GpuMesh, kKinds> meshes;
    InstanceBuffer instances;

    RenderResources() {
        shapeProgram = linkProgram(kShapeVertexShader, kShapeFragmentShader);
        blobProgram = linkProgram(kBlobVertexShader, kBlobFragmentShader);
        skyProgram = linkProgram(kSkyVertexShader, kSkyFragmentShader);
        for (int k = 0; k < kKinds; ++k) meshes[k] = uploadMesh(buildShapeMesh(ShapeKind(k)));
        glGenVertexArrays(1, &emptyVao);
    }
    void release() {
        for (auto& m : meshes) releaseMesh(m);
        instances.release();
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteProgram(shapeProgram);
        glDeleteProgram(blobProgram);
        glDeleteProgram(skyProgram);
    }
};

Renderer::Renderer(World& world) : world_(world) {}
Renderer::~Renderer() = default; // GPU objects go with the context; releaseGpu frees them first

void Renderer::releaseGpu() {
    if (gpu_) gpu_->release();
    gpu_.reset();
    hasTarget_ = false;
}

void Renderer::setTarget(unsigned framebuffer, int width, int height, Vec2 pixelsPerPoint) {
    pixelsPerPoint_ = pixelsPerPoint;
    hasTarget_ = true;
    framebuffer_ = framebuffer;
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void Renderer::render() {
    if (!hasTarget_) return; // no window (a run after the window closed)
    if (!gpu_) gpu_ = std::make_unique<RenderResources>();
    if (checkScene_) {
        checkScene_ = false;
        for (const std::string& line : coplanarTopFaceWarnings(world_)) Console::warning(line);
    }
    view_ = cameraViewFor(world_, width_, height_);
    drawWorld();
    paintInterface(world_, look_, height_, pixelsPerPoint_);
}

void Renderer::drawWorld() {
    const Look look = Look::fromSettings();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glClearColor(kHorizon.x, kHorizon.y, kHorizon.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE); // the Z flip of the view reverses winding; shapes are closed anyway
    drawCalls_ = 0;
    shapesDrawn_ = 0;
    if (!view_.fromScene) { // no camera: nothing of the world is seen (a splash screen)
        list_ = {};
        return;
    }
    const Mat4 viewProjection = view_.projection * view_.view;
    gatherDrawList(world_, Frustum::fromViewProjection(viewProjection), look.shadows, list_);

    // What hides the player fades.
    std::vector<FocusPoint> focus;
    const auto& roots = world_.roots();
    for (int i = 0; i < int(roots.size()); ++i)
        if (roots[i]->layer() == look.focusLayer && roots[i]->activeInHierarchy())
            focus.push_back({roots[i]->transform().position() + Vec3(0, 1, 0), i});
    fadeShapesHiding(list_, view_.position, focus, kHidingAlpha);

    // One buffer of instances: opaque shapes in runs of one kind (the ground
    // after the floors it lies under), then blob shadows, then see-through
    // shapes far to near.
    std::vector<InstanceData> data;
    data.reserve(list_.shapes.size() + list_.blobs.size() + 1);
    std::vector<const ShapeInstance*> clear;
    // Opaque shapes by kind, near to far within a kind, and floors wider than
    // any view last: what stands on them hides part of them, so fewer of their
    // pixels are shaded.
    struct Opaque {
        bool floor;
        int kind;
        float distance;
        const ShapeInstance* shape;
    };
    std::vector<Opaque> opaque;
    opaque.reserve(list_.shapes.size());
    for (const ShapeInstance& s : list_.shapes) {
        if (s.color.a < 1) {
            clear.push_back(&s);
            continue;
        }
        opaque.push_back({unitShapeBounds(s.model).radius > kFloorRadius, int(s.kind),
                          glm::distance(Vec3(s.model[3]), view_.position), &s});
    }
    std::sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) {
        return std::tie(a.floor, a.kind, a.distance) < std::tie(b.floor, b.kind, b.distance);
    });
    // Runs of one kind share a draw; the renderer's ground goes after the floors it lies under.
    struct Run {
        int kind, first, count;
    };
    std::vector<Run> runs;
    auto add = [&](int kind, const Mat4& model, Color color) {
        if (runs.empty() || runs.back().kind != kind) runs.push_back({kind, int(data.size()), 0});
        data.push_back(instanceOf(model, color));
        ++runs.back().count;
    };
    for (const Opaque& o : opaque) add(o.kind, o.shape->model, o.shape->color);
    // A floor of the scene that fills the view hides the renderer's ground and
    // the sky; the ground, when it fills the view, hides the sky.
    const Mat4 inverseViewProjection = glm::inverse(viewProjection);
    auto fillsView = [&](const Mat4& model, bool isPlane) {
        float top = (model * Vec4(0, isPlane ? 0.0f : 0.5f, 0, 1)).y;
        auto corners = viewCornersOnPlane(inverseViewProjection, top);
        return corners && topFaceCovers(model, isPlane, *corners);
    };
    bool skyHidden = false;
    for (const Opaque& o : opaque)
        if (o.floor && (o.kind == int(ShapeKind::Box) || o.kind == int(ShapeKind::Plane)) &&
            fillsView(o.shape->model, o.kind == int(ShapeKind::Plane))) {
            skyHidden = true;
            break;
        }
    if (look.ground && !skyHidden) {
        const Mat4 ground = glm::translate(Mat4(1), Vec3(view_.position.x, look.groundHeight - kGroundBelow,
                                                         view_.position.z)) *
                            glm::scale(Mat4(1), Vec3(look.groundSize, 1, look.groundSize));
        add(int(ShapeKind::Plane), ground, kGroundColor);
        skyHidden = fillsView(ground, true);
    }
    const int blobStart = int(data.size());
    for (const BlobShadow& b : list_.blobs)
        data.push_back(instanceOf(glm::translate(Mat4(1), b.centre + Vec3(0, 0.01f, 0)) *
                                      glm::scale(Mat4(1), Vec3(2 * b.radii.x, 1, 2 * b.radii.y)),
                                  Color{0, 0, 0, b.strength}));
    const int clearStart = int(data.size());
    std::sort(clear.begin(), clear.end(), [&](const ShapeInstance* a, const ShapeInstance* b) {
        return glm::distance(Vec3(a->model[3]), view_.position) >
               glm::distance(Vec3(b->model[3]), view_.position);
    });
    for (const ShapeInstance* s : clear) data.push_back(instanceOf(s->model, s->color));
    gpu_->instances.fill(data);
    glDisable(GL_BLEND);

    GLuint shape = gpu_->shapeProgram;
    glUseProgram(shape);
    const Vec3 toLight = glm::normalize(look.light.toLight);
    glUniformMatrix4fv(glGetUniformLocation(shape, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(glGetUniformLocation(shape, "uToLight"), 1, glm::value_ptr(toLight));
    glUniform1f(glGetUniformLocation(shape, "uAmbient"), look.light.ambient);
    glUniform3fv(glGetUniformLocation(shape, "uCamera"), 1, glm::value_ptr(view_.position));
    glUniform3fv(glGetUniformLocation(shape, "uHaze"), 1, glm::value_ptr(kHorizon));
    glUniform2f(glGetUniformLocation(shape, "uHazeRange"), look.haze.x, look.haze.y);
    for (const Run& run : runs) {
        gpu_->instances.draw(gpu_->meshes[run.kind], run.first, run.count);
        ++drawCalls_;
    }
    shapesDrawn_ = int(opaque.size());

    // The sky where nothing opaque stands.
    if (!skyHidden) drawSky(inverseViewProjection);

    // Shadows and see-through shapes blend over what is drawn, without
    // writing depth so they do not hide one another.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (clearStart > blobStart) {
        glUseProgram(gpu_->blobProgram);
        glUniformMatrix4fv(glGetUniformLocation(gpu_->blobProgram, "uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
        gpu_->instances.draw(gpu_->meshes[int(ShapeKind::Plane)], blobStart, clearStart - blobStart);
        ++drawCalls_;
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glUseProgram(shape);
    // Far to near; neighbours of one kind share a draw.
    for (int i = clearStart; i < int(data.size());) {
        ShapeKind kind = clear[std::size_t(i - clearStart)]->kind;
        int j = i + 1;
        while (j < int(data.size()) && clear[std::size_t(j - clearStart)]->kind == kind) ++j;
        gpu_->instances.draw(gpu_->meshes[int(kind)], i, j - i);
        ++drawCalls_;
        i = j;
    }
    shapesDrawn_ += int(clear.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

void Renderer::drawSky(const Mat4& inverseViewProjection) {
    glDepthMask(GL_FALSE);
    glUseProgram(gpu_->skyProgram);
    glUniformMatrix4fv(glGetUniformLocation(gpu_->skyProgram, "uInverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(inverseViewProjection));
    glUniform3fv(glGetUniformLocation(gpu_->skyProgram, "uHorizon"), 1, glm::value_ptr(kHorizon));
    glUniform3fv(glGetUniformLocation(gpu_->skyProgram, "uZenith"), 1, glm::value_ptr(kZenith));
    glBindVertexArray(gpu_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

} // namespace platform
