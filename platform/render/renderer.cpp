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
#include "platform/render/shape_mesh.h"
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

} // namespace

// How the world is drawn, from the settings ("render.*").
struct WorldLook {
    Lighting light;
    bool ground = true;
    float groundHeight = 0, groundSize = 2000;
    ShadowLook shadows;
    Vec2 haze{45, 220};
    int focusLayer = -1;

    static WorldLook fromSettings() {
        const Settings& s = Settings::global();
        WorldLook l;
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

// One frame's instances of the world pass and how they are drawn.
struct WorldBatches {
    struct Run {
        int mesh, first, count; // runs of one mesh share a draw
    };
    Mat4 viewProjection{1}, inverseViewProjection{1};
    std::vector<InstanceData> data;
    std::vector<Run> runs;                   // the opaque shapes and the ground
    std::vector<const ShapeInstance*> clear; // see-through shapes, far to near once sorted
    std::vector<int> clearMeshes;            // their meshes, in the same order
    int blobStart = 0, clearStart = 0;       // where the shadows and the see-through shapes begin in data
    bool skyHidden = false;

    void add(int mesh, const Mat4& model, Color color) {
        if (runs.empty() || runs.back().mesh != mesh) runs.push_back({mesh, int(data.size()), 0});
        data.push_back(instanceOf(model, color));
        ++runs.back().count;
    }
};

Vec3 skyColour() {
    return kZenith;
}

struct RenderResources {
    GLuint shapeProgram = 0, blobProgram = 0, skyProgram = 0, emptyVao = 0;
    std::array<GpuMesh, std::size_t(kKinds) * kShapeDetailLevels>
        meshes; // by kind × kShapeDetailLevels + level
    InstanceBuffer instances;

    RenderResources() {
        shapeProgram = linkProgram(kShapeVertexShader, kShapeFragmentShader);
        blobProgram = linkProgram(kBlobVertexShader, kBlobFragmentShader);
        skyProgram = linkProgram(kSkyVertexShader, kSkyFragmentShader);
        for (int k = 0; k < kKinds; ++k)
            for (int level = 0; level < kShapeDetailLevels; ++level)
                meshes[std::size_t(k) * kShapeDetailLevels + std::size_t(level)] =
                    uploadMesh(buildShapeMesh(ShapeKind(k), level));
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

// ---- the world pass, phase by phase ----

namespace {

// Opaque shapes by kind and detail, near to far within one, and floors wider
// than any view last: what stands on them hides part of them, so fewer of
// their pixels are shaded.
struct Opaque {
    bool floor;
    int mesh;
    float distance;
    const ShapeInstance* shape;
};

// Whether the top face of `model` (a plane, or a box's top) covers the whole view.
bool fillsView(const Mat4& inverseViewProjection, const Mat4& model, bool isPlane) {
    const float top = (model * Vec4(0, isPlane ? 0.0f : 0.5f, 0, 1)).y;
    auto corners = viewCornersOnPlane(inverseViewProjection, top);
    return corners && topFaceCovers(model, isPlane, *corners);
}

// The mesh of a shape's kind at the detail its size on screen asks for.
int meshFor(const ShapeInstance& s, const CameraView& view, int height) {
    const BoundingSphere b = unitShapeBounds(s.model);
    const float distance = std::max(glm::distance(b.centre, view.position), 1e-3f);
    const float pixels = b.radius * view.projection[1][1] * float(height) * 0.5f / distance;
    return int(s.kind) * kShapeDetailLevels + detailForPixelRadius(pixels);
}

} // namespace

void Renderer::beginWorldPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glClearColor(kHorizon.x, kHorizon.y, kHorizon.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE); // the Z flip of the view reverses winding; shapes are closed anyway
    drawCalls_ = 0;
    shapesDrawn_ = 0;
}

void Renderer::fadeWhatHidesTheFocus(int focusLayer) {
    std::vector<FocusPoint> focus;
    const auto& roots = world_.roots();
    for (int i = 0; i < int(roots.size()); ++i)
        if (roots[i]->layer() == focusLayer && roots[i]->activeInHierarchy())
            focus.push_back({roots[i]->transform().position() + Vec3(0, 1, 0), i});
    fadeShapesHiding(list_, view_.position, focus, kHidingAlpha);
}

void Renderer::batchOpaque(WorldBatches& out) {
    std::vector<Opaque> opaque;
    opaque.reserve(list_.shapes.size());
    for (const ShapeInstance& s : list_.shapes) {
        if (s.color.a < 1) {
            out.clear.push_back(&s);
            continue;
        }
        opaque.push_back({unitShapeBounds(s.model).radius > kFloorRadius, meshFor(s, view_, height_),
                          glm::distance(Vec3(s.model[3]), view_.position), &s});
    }
    std::sort(opaque.begin(), opaque.end(), [](const Opaque& a, const Opaque& b) {
        return std::tie(a.floor, a.mesh, a.distance) < std::tie(b.floor, b.mesh, b.distance);
    });
    for (const Opaque& o : opaque) out.add(o.mesh, o.shape->model, o.shape->color);
    shapesDrawn_ = int(opaque.size());
    // A floor of the scene that fills the view hides the renderer's ground and the sky.
    for (const Opaque& o : opaque) {
        const int kind = o.mesh / kShapeDetailLevels;
        if (o.floor && (kind == int(ShapeKind::Box) || kind == int(ShapeKind::Plane)) &&
            fillsView(out.inverseViewProjection, o.shape->model, kind == int(ShapeKind::Plane))) {
            out.skyHidden = true;
            break;
        }
    }
}

void Renderer::batchGround(const WorldLook& look, WorldBatches& out) {
    // The renderer's ground goes after the floors it lies under; when it fills the view it hides the sky.
    if (!look.ground || out.skyHidden) return;
    const Mat4 ground =
        glm::translate(Mat4(1), Vec3(view_.position.x, look.groundHeight - kGroundBelow, view_.position.z)) *
        glm::scale(Mat4(1), Vec3(look.groundSize, 1, look.groundSize));
    out.add(int(ShapeKind::Plane) * kShapeDetailLevels, ground, kGroundColor);
    out.skyHidden = fillsView(out.inverseViewProjection, ground, true);
}

void Renderer::batchBlended(WorldBatches& out) {
    out.blobStart = int(out.data.size());
    for (const BlobShadow& b : list_.blobs)
        out.data.push_back(instanceOf(glm::translate(Mat4(1), b.centre + Vec3(0, 0.01f, 0)) *
                                          glm::scale(Mat4(1), Vec3(2 * b.radii.x, 1, 2 * b.radii.y)),
                                      Color{0, 0, 0, b.strength}));
    out.clearStart = int(out.data.size());
    // See-through shapes far to near.
    std::sort(out.clear.begin(), out.clear.end(), [&](const ShapeInstance* a, const ShapeInstance* b) {
        return glm::distance(Vec3(a->model[3]), view_.position) >
               glm::distance(Vec3(b->model[3]), view_.position);
    });
    for (const ShapeInstance* s : out.clear) {
        out.clearMeshes.push_back(meshFor(*s, view_, height_));
        out.data.push_back(instanceOf(s->model, s->color));
    }
    shapesDrawn_ += int(out.clear.size());
}

void Renderer::drawOpaque(const WorldBatches& batches, const WorldLook& look) {
    glDisable(GL_BLEND);
    GLuint shape = gpu_->shapeProgram;
    glUseProgram(shape);
    const Vec3 toLight = glm::normalize(look.light.toLight);
    glUniformMatrix4fv(glGetUniformLocation(shape, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(batches.viewProjection));
    glUniform3fv(glGetUniformLocation(shape, "uToLight"), 1, glm::value_ptr(toLight));
    glUniform1f(glGetUniformLocation(shape, "uAmbient"), look.light.ambient);
    glUniform3fv(glGetUniformLocation(shape, "uCamera"), 1, glm::value_ptr(view_.position));
    glUniform3fv(glGetUniformLocation(shape, "uHaze"), 1, glm::value_ptr(kHorizon));
    glUniform2f(glGetUniformLocation(shape, "uHazeRange"), look.haze.x, look.haze.y);
    for (const WorldBatches::Run& run : batches.runs) {
        gpu_->instances.draw(gpu_->meshes[std::size_t(run.mesh)], run.first, run.count);
        ++drawCalls_;
    }
}

void Renderer::drawBlended(const WorldBatches& batches) {
    // Shadows and see-through shapes blend over what is drawn, without
    // writing depth so they do not hide one another.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const int planes = int(ShapeKind::Plane) * kShapeDetailLevels;
    if (batches.clearStart > batches.blobStart) {
        glUseProgram(gpu_->blobProgram);
        glUniformMatrix4fv(glGetUniformLocation(gpu_->blobProgram, "uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(batches.viewProjection));
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
        gpu_->instances.draw(gpu_->meshes[std::size_t(planes)], batches.blobStart,
                             batches.clearStart - batches.blobStart);
        ++drawCalls_;
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glUseProgram(gpu_->shapeProgram);
    // Far to near; neighbours of one mesh share a draw.
    const auto& meshes = batches.clearMeshes;
    for (std::size_t i = 0; i < meshes.size();) {
        std::size_t j = i + 1;
        while (j < meshes.size() && meshes[j] == meshes[i]) ++j;
        gpu_->instances.draw(gpu_->meshes[std::size_t(meshes[i])], batches.clearStart + int(i), int(j - i));
        ++drawCalls_;
        i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::drawWorld() {
    const WorldLook look = WorldLook::fromSettings();
    beginWorldPass();
    if (!view_.fromScene) { // no camera: nothing of the world is seen (a splash screen)
        list_ = {};
        return;
    }
    WorldBatches batches;
    batches.viewProjection = view_.projection * view_.view;
    batches.inverseViewProjection = glm::inverse(batches.viewProjection);
    gatherDrawList(world_, Frustum::fromViewProjection(batches.viewProjection), look.shadows, list_);
    fadeWhatHidesTheFocus(look.focusLayer);
    // One buffer of instances: opaque shapes in runs of one mesh (the ground
    // after the floors it lies under), then blob shadows, then see-through
    // shapes far to near.
    batches.data.reserve(list_.shapes.size() + list_.blobs.size() + 1);
    batchOpaque(batches);
    batchGround(look, batches);
    batchBlended(batches);
    gpu_->instances.fill(batches.data);
    drawOpaque(batches, look);
    if (!batches.skyHidden) drawSky(batches.inverseViewProjection); // where nothing opaque stands
    drawBlended(batches);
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
