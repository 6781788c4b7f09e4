#pragma once
// The ads module's debug canvas: four test buttons (banner on, banner off,
// interstitial, rewarded video) under testCanvas, and the strip the banner
// covers, bannerSafeZone. The ads module shows the parts and wires the buttons.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace KestroSDK {

class AdsHelperCanvasController : public platform::Behaviour {
public:
    platform::Ref<platform::Object> bannerSafeZone;
    platform::Ref<platform::Object> testCanvas;
    platform::Ref<platform::Button> showBanner;
    platform::Ref<platform::Button> hideBanner;
    platform::Ref<platform::Button> showInterStitial;
    platform::Ref<platform::Button> showRV;

    void visitFields(platform::FieldVisitor& v) override;
};

} // namespace KestroSDK
