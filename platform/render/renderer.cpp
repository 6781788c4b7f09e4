#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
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

    // One buffer of instances: opaque shapes grouped by kind (the ground first
    // among the planes), then blob shadows, then see-through shapes far to near.
    std::vector<InstanceData> data;
    data.reserve(list_.shapes.size() + list_.blobs.size() + 1);
    std::array<int, kKinds + 1> kindStart{};
    std::vector<const ShapeInstance*> opaque, clear;
    for (const ShapeInstance& s : list_.shapes) (s.color.a >= 1 ? opaque : clear).push_back(&s);
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const ShapeInstance* a, const ShapeInstance* b) { return a->kind < b->kind; });
    std::size_t next = 0;
    for (int k = 0; k < kKinds; ++k) {
        kindStart[k] = int(data.size());
        if (k == int(ShapeKind::Plane) && look.ground)
            data.push_back(
                instanceOf(glm::translate(Mat4(1), Vec3(view_.position.x, look.groundHeight - kGroundBelow,
                                                        view_.position.z)) *
                               glm::scale(Mat4(1), Vec3(look.groundSize, 1, look.groundSize)),
                           kGroundColor));
        for (; next < opaque.size() && int(opaque[next]->kind) == k; ++next)
            data.push_back(instanceOf(opaque[next]->model, opaque[next]->color));
    }
    kindStart[kKinds] = int(data.size());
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

    // Sky behind everything.
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(gpu_->skyProgram);
    Mat4 inverseViewProjection = glm::inverse(viewProjection);
    glUniformMatrix4fv(glGetUniformLocation(gpu_->skyProgram, "uInverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(inverseViewProjection));
    glUniform3fv(glGetUniformLocation(gpu_->skyProgram, "uHorizon"), 1, glm::value_ptr(kHorizon));
    glUniform3fv(glGetUniformLocation(gpu_->skyProgram, "uZenith"), 1, glm::value_ptr(kZenith));
    glBindVertexArray(gpu_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);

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
    for (int k = 0; k < kKinds; ++k) {
        int count = kindStart[k + 1] - kindStart[k];
        if (count == 0) continue;
        gpu_->instances.draw(gpu_->meshes[k], kindStart[k], count);
        ++drawCalls_;
    }
    shapesDrawn_ = int(opaque.size());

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

} // namespace platform
