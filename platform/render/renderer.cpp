#include "platform/render/renderer.h"

#include <array>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/render/animator_pose.h"
#include "platform/render/character_pose.h"
#include "platform/render/gl.h"
#include "platform/render/shape.h"
#include "platform/render/shape_mesh.h"

namespace platform {

namespace {

const char* kShapeVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
})";

const char* kShapeFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform float uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    // A little sky light from above keeps unlit sides from going flat.
    float sky = 0.15 * (0.5 + 0.5 * n.y);
    float light = uAmbient + sky + (1.0 - uAmbient) * diffuse;
    fragColor = vec4(uColor.rgb * light, uColor.a);
})";

const char* kBlobVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec2 vLocal;
void main() {
    vLocal = aPosition.xz * 2.0;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
})";

const char* kBlobFragment = R"(#version 330 core
in vec2 vLocal;
uniform float uStrength;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = uStrength * (1.0 - smoothstep(0.25, 1.0, r));
    fragColor = vec4(0.0, 0.0, 0.0, a);
})";

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
        Console::error(std::string("render: shader does not compile: ") + log.data());
    }
    return s;
}

GLuint link(const char* vertex, const char* fragment) {
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vertex), f = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

GpuMesh upload(const MeshData& m) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(unsigned)), m.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
    g.count = GLsizei(m.indices.size());
    return g;
}

void release(GpuMesh& g) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
    glDeleteVertexArrays(1, &g.vao);
    g = {};
}

struct DrawItem {
    Mat4 model;
    Color color;
    ShapeKind kind;
};

struct Blob {
    Vec3 centre;
    float radius;
};

// Every shape of the active objects under `o`, in hierarchy order, and one
// blob shadow per object that has shapes casting one.
void collect(Object& o, std::vector<DrawItem>& items, std::vector<Blob>& blobs) {
    if (!o.activeInHierarchy()) return;
    auto shapes = o.getComponents<Shape>();
    if (!shapes.empty()) {
        CharacterPose pose;
        PoseKind kind;
        float t = 0;
        if (animatorPoseFor(o, kind, t)) pose = characterPose(kind, t);
        Mat4 toWorld = o.transform().localToWorld();
        Vec3 scale = o.transform().lossyScale();
        float radius = 0;
        for (Shape* s : shapes) {
            if (!s->isActiveAndEnabled()) continue;
            items.push_back({toWorld * posedShapeMatrix(*s, pose), s->color, s->kind});
            if (s->castShadow && s->kind != ShapeKind::Plane)
                radius = std::max(
                    radius, 0.75f * std::max(std::abs(s->size.x * scale.x), std::abs(s->size.z * scale.z)));
        }
        if (radius > 0) blobs.push_back({o.transform().position(), radius});
    }
    for (Transform* c : o.transform().children()) collect(c->object(), items, blobs);
}

} // namespace

struct RenderResources {
    GLuint shapeProgram = 0, blobProgram = 0;
    std::array<GpuMesh, 6> meshes;
    GpuMesh ground;

    RenderResources() {
        shapeProgram = link(kShapeVertex, kShapeFragment);
        blobProgram = link(kBlobVertex, kBlobFragment);
        for (int k = 0; k < 6; ++k) meshes[k] = upload(buildShapeMesh(ShapeKind(k)));
        ground = meshes[int(ShapeKind::Plane)];
    }
    void release() {
        for (auto& m : meshes) platform::release(m);
        glDeleteProgram(shapeProgram);
        glDeleteProgram(blobProgram);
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
    view_ = cameraViewFor(world_, width_, height_);
    drawWorld();
    paintInterface(world_, look_, height_, pixelsPerPoint_);
}

void Renderer::drawWorld() {
    const Settings& settings = Settings::global();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glClearColor(0.56f, 0.76f, 0.93f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);      // the Z flip of the view reverses winding; shapes are closed anyway
    if (!view_.fromScene) return; // no camera: nothing of the world is seen (a splash screen)

    std::vector<DrawItem> items;
    std::vector<Blob> blobs;
    for (Object* r : world_.roots()) collect(*r, items, blobs);

    Mat4 viewProjection = view_.projection * view_.view;
    const float ambient = settings.getFloat("render.ambient", 0.4f);
    const Vec3 toLight = glm::normalize(Vec3(0.35f, 1.0f, -0.45f));
    const float groundHeight = settings.getFloat("render.groundHeight", 0);

    glUseProgram(gpu_->shapeProgram);
    glUniformMatrix4fv(glGetUniformLocation(gpu_->shapeProgram, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(glGetUniformLocation(gpu_->shapeProgram, "uToLight"), 1, glm::value_ptr(toLight));
    glUniform1f(glGetUniformLocation(gpu_->shapeProgram, "uAmbient"), ambient);
    GLint model = glGetUniformLocation(gpu_->shapeProgram, "uModel");
    GLint normalMatrix = glGetUniformLocation(gpu_->shapeProgram, "uNormalMatrix");
    GLint color = glGetUniformLocation(gpu_->shapeProgram, "uColor");
    auto draw = [&](const Mat4& m, Color c, const GpuMesh& mesh) {
        glm::mat3 upper(m);
        glm::mat3 n =
            std::abs(glm::determinant(upper)) > 1e-12f ? glm::transpose(glm::inverse(upper)) : upper;
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(m));
        glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
        glUniform4f(color, c.r, c.g, c.b, c.a);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    };

    glDisable(GL_BLEND);
    if (settings.getBool("render.ground", true)) {
        float size = settings.getFloat("render.groundSize", 400);
        Mat4 g = glm::translate(Mat4(1), Vec3(0, groundHeight, 0)) * glm::scale(Mat4(1), Vec3(size, 1, size));
        draw(g, Color{0.45f, 0.63f, 0.33f, 1}, gpu_->ground);
    }
    shapesDrawn_ = 0;
    for (const DrawItem& it : items) {
        if (it.color.a < 1) continue;
        draw(it.model, it.color, gpu_->meshes[int(it.kind)]);
        ++shapesDrawn_;
    }

    // Shadows and see-through shapes blend over what is drawn, without
    // writing depth so they do not hide one another.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(gpu_->blobProgram);
    glUniformMatrix4fv(glGetUniformLocation(gpu_->blobProgram, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform1f(glGetUniformLocation(gpu_->blobProgram, "uStrength"),
                settings.getFloat("render.shadowStrength", 0.55f));
    GLint blobModel = glGetUniformLocation(gpu_->blobProgram, "uModel");
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    glBindVertexArray(gpu_->ground.vao);
    for (const Blob& b : blobs) {
        Mat4 m = glm::translate(Mat4(1), Vec3(b.centre.x, groundHeight + 0.01f, b.centre.z)) *
                 glm::scale(Mat4(1), Vec3(2 * b.radius, 1, 2 * b.radius));
        glUniformMatrix4fv(blobModel, 1, GL_FALSE, glm::value_ptr(m));
        glDrawElements(GL_TRIANGLES, gpu_->ground.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glUseProgram(gpu_->shapeProgram);
    for (const DrawItem& it : items) {
        if (it.color.a >= 1) continue;
        draw(it.model, it.color, gpu_->meshes[int(it.kind)]);
        ++shapesDrawn_;
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace platform
