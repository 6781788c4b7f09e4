#pragma once
// The splash screen's progress bar. The most recent splash is Instance; the
// orchestrator sets its fill while the modules initialise.
#include "platform/core/component.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"
#include "platform/ui/graphic.h"

namespace KestroSDK {

// KestroSplash's process values, a slot of the process context.
class KestroSplash;
struct KestroSplashValues {
    platform::Ref<KestroSplash> Instance{};
};

class KestroSplash : public platform::Behaviour {
public:
    static inline platform::ProcessValue<&KestroSplashValues::Instance> Instance;

    // The bar's fill image.
    platform::Ref<platform::Image> progressImage;

    // Sets the fill amount of progressImage; nothing without an image.
    void SetProgress(float progress);

    void awake() override;
    void visitFields(platform::FieldVisitor& v) override;
};

} // namespace KestroSDK
