#include "platform/render/shaders.h"

#include <array>
#include <string>

#include "platform/core/console.h"
#include "platform/render/gl.h"

namespace platform {

// The instance attributes every world program shares.
#define INSTANCE_INPUTS                                                                                      \
    "layout(location = 2) in mat4 iModel;\n"                                                                 \
    "layout(location = 6) in mat3 iNormalMatrix;\n"                                                          \
    "layout(location = 9) in vec4 iColor;\n"

// The light term is lightAmount() of lighting.h, taken at the vertices (the
// same on every pixel of a flat face, and smooth enough on the round shapes);
// the distant haze fades toward the sky's horizon colour per pixel, since a
// floor's corners are far apart.
const char* const kShapeVertexShader = "layout(location = 0) in vec3 aPosition;\n"
                                       "layout(location = 1) in vec3 aNormal;\n" INSTANCE_INPUTS R"(
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform float uAmbient;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(iNormalMatrix * aNormal);
    float facing = max(dot(n, uToLight), 0.0);
    float full = max(uToLight.y, 0.2);
    float light = min(1.0, uAmbient + (1.0 - uAmbient) * facing / full);
    vWorld = world.xyz;
    vColor = vec4(iColor.rgb * light, iColor.a);
    gl_Position = uViewProjection * world;
})";

const char* const kShapeFragmentShader = R"(in vec3 vWorld;
in vec4 vColor;
uniform vec3 uCamera;
uniform vec3 uHaze;
uniform vec2 uHazeRange;
out vec4 fragColor;
void main() {
    float haze = smoothstep(uHazeRange.x, uHazeRange.y, distance(vWorld, uCamera));
    fragColor = vec4(mix(vColor.rgb, uHaze, haze), vColor.a);
})";

const char* const kBlobVertexShader = "layout(location = 0) in vec3 aPosition;\n" INSTANCE_INPUTS R"(
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vStrength;
void main() {
    vLocal = aPosition.xz * 2.0;
    vStrength = iColor.a;
    gl_Position = uViewProjection * iModel * vec4(aPosition, 1.0);
})";

const char* const kBlobFragmentShader = R"(in vec2 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = vStrength * (1.0 - smoothstep(0.35, 1.0, r));
    fragColor = vec4(0.05, 0.08, 0.12, a);
})";

// One triangle over the whole screen at the far plane, drawn after the
// opaque shapes so only the pixels nothing covers are shaded; each pixel's
// view ray picks the gradient from the horizon up to the zenith.
const char* const kSkyVertexShader = R"(out vec2 vClip;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vClip = p;
    gl_Position = vec4(p, 1.0, 1.0);
})";

const char* const kSkyFragmentShader = R"(in vec2 vClip;
uniform mat4 uInverseViewProjection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
    vec4 near = uInverseViewProjection * vec4(vClip, -1.0, 1.0);
    vec4 far = uInverseViewProjection * vec4(vClip, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float up = clamp(dir.y, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uZenith, pow(up, 0.6)), 1.0);
})";

namespace {

GLuint compile(GLenum type, const char* source, bool& ok) {
    GLuint s = glCreateShader(type);
    // The version line and precisions come first, from the one place that knows the GL flavour.
    const char* parts[] = {kGlslPreamble, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint compiled = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
        Console::error(std::string("render: shader does not compile: ") + log.data());
        ok = false;
    }
    return s;
}

} // namespace

unsigned linkProgram(const char* vertexSource, const char* fragmentSource) {
    bool ok = true;
    GLuint v = compile(GL_VERTEX_SHADER, vertexSource, ok),
           f = compile(GL_FRAGMENT_SHADER, fragmentSource, ok);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!ok || !linked) {
        if (ok) Console::error("render: shader program does not link");
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

} // namespace platform
