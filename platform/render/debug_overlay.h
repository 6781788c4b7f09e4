#pragma once
// The F1 debug overlay (Dear ImGui): frame time, the object tree, the
// selected object's components and their fields (through field reflection),
// and the console with colour tags shown in their colours.
#include <deque>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {

class World;
class Object;

// A run of console text in one colour: "<color=#ff8800>warm</color> plain"
// gives two runs. Unclosed or malformed tags are kept as plain text.
struct ColoredRun {
    std::string text;
    bool colored = false;
    Color color;
};
std::vector<ColoredRun> splitColorTags(std::string_view line);

class DebugOverlay {
public:
    DebugOverlay();
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool visible = false;
    // Draws the overlay into the current ImGui frame.
    void draw(World& world, float frameSeconds);

private:
    void drawTree(Object& object);
    void drawInspector();
    void drawConsole();

    int listener_ = 0;
    std::deque<ConsoleLine> lines_;
    Ref<Object> selected_;
    float smoothedFrame_ = 0;
};

} // namespace platform
