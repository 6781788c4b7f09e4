#pragma once
// The window's raw pointer, touch and key events, handed to the input system.
#include "platform/core/math.h"

namespace platform {

class World;

enum class PointerPhase { Began, Moved, Ended };

// The primary pointer (mouse button 0 or the first touch). `takenByInterface`
// marks a press that began on a control: drag consumers do not see it.
void feedPrimary(World& world, int finger, PointerPhase phase, Vec2 position, bool takenByInterface);
void feedSecondaryTouch(World& world, int finger, PointerPhase phase, Vec2 position);
// The mouse moved with no button held.
void feedHover(World& world, Vec2 position);
void feedKey(World& world, const char* keyName, bool down);

} // namespace platform
