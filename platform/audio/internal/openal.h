#pragma once
// The audio library's headers, for platform/audio's sources alone. The
// runtime's axes are left-handed (+Z forward, +X right), the library's are
// right-handed (-Z forward): a point crosses over with its z negated.
// OpenAL Soft exports its extensions' functions; the declarations come with this.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#if !defined(__EMSCRIPTEN__)
#include <AL/alext.h>
#endif

#include "platform/audio/audio_device.h"
#include "platform/core/math.h"

namespace platform {

inline Vec3 toLibraryAxes(Vec3 v) {
    return {v.x, v.y, -v.z};
}

struct AudioDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
};

} // namespace platform
