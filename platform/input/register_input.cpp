/*
 * An empty registration step, since input adds no components here.
 */
#include "platform/input/register_input.h"

namespace platform {

void registerInputComponents() {}

} // namespace platform
