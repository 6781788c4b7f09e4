#pragma once
// The GLSL programs of the world pass, and compiling them. Shapes and blob
// shadows are drawn instanced: every instance brings its model matrix,
// normal matrix and colour as vertex attributes (locations 2 to 9), so like
// shapes cost one draw call however many there are.
namespace platform {

extern const char* const kShapeVertexShader;
extern const char* const kShapeFragmentShader;
extern const char* const kBlobVertexShader;
extern const char* const kBlobFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

// A linked program (0 and an error line when a stage does not compile).
unsigned linkProgram(const char* vertexSource, const char* fragmentSource);

} // namespace platform
