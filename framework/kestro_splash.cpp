/*
 * Passes the progress on to the fill image when there is one; awake makes this splash the
 * Instance, replacing an earlier one.
 */
#include "framework/kestro_splash.h"

#include "platform/core/console.h"

namespace KestroSDK {

void KestroSplash::SetProgress(float progress) {
    if (platform::Image* image = progressImage.get()) image->setFillAmount(progress);
}

void KestroSplash::awake() {
    Instance = this;
    platform::Console::info("splash script test");
}

void KestroSplash::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("progressImage", progressImage);
}

} // namespace KestroSDK
