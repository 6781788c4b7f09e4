/*
 * Sends the listener's pose to OpenAL in one pass: select the device, convert the vectors to the
 * library's axes, then set position and orientation.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/internal/openal.h"

namespace platform {

void setListenerPose(AudioDevice& device, Vec3 position, Vec3 forward, Vec3 up) {
    device.makeCurrent();
    const Vec3 p = toLibraryAxes(position), f = toLibraryAxes(forward), u = toLibraryAxes(up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    const ALfloat orientation[] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

} // namespace platform
