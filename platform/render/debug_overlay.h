#pragma once
// The F1 debug overlay (Dear ImGui): frame time, the object tree, the
// selected object's components and their fields (through field reflection),
// the modules' debug commands as buttons, and the console with colour tags
// shown in their colours.
#include <string>
#include <vector>

#include "platform/core/color_tags.h"
#include "platform/core/console.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {

class World;
class Object;

// Starts keeping the recent console lines the overlay shows. The window calls
// it; calling it at start-up as well keeps the lines written before the
// window opened (asset loading). Calling it again does nothing.
void keepConsoleHistory();

class DebugOverlay {
public:
    bool visible = false;
    void select(Object* object);
    // Draws the overlay into the current ImGui frame.
    void draw(World& world, float frameSeconds);

private:
    void drawTree(Object& object);
    void drawInspector();
    void drawCommands();
    void drawConsole();

    Ref<Object> selected_;
    float smoothedFrame_ = 0;
};

} // namespace platform
