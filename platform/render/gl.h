#pragma once
// The OpenGL entry points the renderer uses: OpenGL 3.3 core on the desktop
// (Mesa's libGL exports them directly, so no loader is needed) and WebGL2
// through OpenGL ES 3.0 in the browser. Only render/ and the window layers
// include this.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

namespace platform {

// The shading-language version every program is compiled with (the same
// shaders serve both: OpenGL ES 3.0's language is 3.30's with precisions).
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kGlslVersion = "#version 300 es";
inline constexpr const char* kGlslPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr const char* kGlslPreamble = "#version 330 core\n";
#endif

} // namespace platform
