/*
 * Sets the clock's frame-rate target in awake, then shows the reciprocal of each frame's time in
 * the Label on its own object. Without a Label update does nothing, but the clock settings still
 * apply.
 */
#include "game/player/fpscounter.h"

#include "game/common/input.h"
#include "game/common/interface.h"
#include "platform/core/format.h"
#include "platform/core/frame_rate_display.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"

namespace game {

using namespace platform;

void FPSCounter::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("MaxRate", MaxRate);
    v("TargetFrameRate", TargetFrameRate);
}

void FPSCounter::awake() {
    // No vertical sync and no cap worth the name: the frame rate runs free.
    world().clock().setVSyncCount(0);
    world().clock().setTargetFrameRate(MaxRate);
}

void FPSCounter::start() {
    fps = object().getComponent<Label>();
}

void FPSCounter::update() {
    if (!fps) return;
    const bool shown = world().system<FrameRateDisplay>().shown();
    // Switches the label component and not the object, so this update keeps running and can show
    // it again.
    if (fps->enabled() != shown) fps->setEnabled(shown);
    float dt = Time::unscaledDeltaTime();
    // Testing dt avoids a division by zero; 0.02 s gives 50.
    if (shown && dt > 0) ui::setText(fps.get(), formatOneDecimal(1.0f / dt));
}

} // namespace game
