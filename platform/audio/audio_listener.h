#pragma once
// The one listener of the current device: where sounds are heard from.
// `forward` and `up` are world axes (the camera's), so a sound on the
// listener's right plays on the right.
#include "platform/core/math.h"

namespace platform {

class AudioDevice;

void setListenerPose(AudioDevice& device, Vec3 position, Vec3 forward, Vec3 up);

} // namespace platform
