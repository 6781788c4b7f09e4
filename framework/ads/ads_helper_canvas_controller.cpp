/*
 * Passes the canvas's two objects and four buttons to the field visitor by name, after the base
 * class's own fields.
 */
#include "framework/ads/ads_helper_canvas_controller.h"

namespace KestroSDK {

void AdsHelperCanvasController::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("bannerSafeZone", bannerSafeZone);
    v("testCanvas", testCanvas);
    v("showBanner", showBanner);
    v("hideBanner", hideBanner);
    v("showInterStitial", showInterStitial);
    v("showRV", showRV);
}

} // namespace KestroSDK
