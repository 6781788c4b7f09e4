/*
 * Takes the size and the world and changes nothing in either.
 */
#include "platform/render/screen_size.h"

namespace platform {

void setScreenSize(World&, int, int) {}

} // namespace platform
