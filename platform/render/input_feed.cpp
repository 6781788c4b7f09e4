/*
 * All four functions have empty bodies, so events passed in here change nothing.
 */
#include "platform/render/input_feed.h"

namespace platform {

void feedPrimary(World&, int, PointerPhase, Vec2, bool) {}
void feedSecondaryTouch(World&, int, PointerPhase, Vec2) {}
void feedHover(World&, Vec2) {}
void feedKey(World&, const char*, bool) {}

} // namespace platform
