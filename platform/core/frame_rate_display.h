#pragma once
// Whether the frame-rate label is on screen: only while the debug overlay is
// open or when the run asked for it (--show-fps). Players never see it.
#include "platform/core/system.h"

namespace platform {

class World;

class FrameRateDisplay : public System {
public:
    explicit FrameRateDisplay(World&) {}

    void setRequested(bool requested) { requested_ = requested; }
    // The window reports its overlay's state every frame.
    void setOverlayOpen(bool open) { overlayOpen_ = open; }
    bool shown() const { return requested_ || overlayOpen_; }

private:
    bool requested_ = false;
    bool overlayOpen_ = false;
};

} // namespace platform
