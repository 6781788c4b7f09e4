#include "platform/render/pointer_router.h"

namespace platform {

void PointerRouter::pointerDown(int, Vec2) {}
void PointerRouter::pointerMove(int, Vec2) {}
void PointerRouter::pointerUp(int, Vec2) {}
void PointerRouter::key(const char*, bool) {}

} // namespace platform
