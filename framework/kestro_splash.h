#pragma once
// The splash screen's progress bar. The most recent splash is Instance; the
// orchestrator sets its fill while the modules initialise.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace KestroSDK {

class KestroSplash : public platform::Behaviour {
public:
    static platform::Ref<KestroSplash> Instance;

    // The fill image: a component with a float field "fillAmount" (0..1).
    platform::Ref<platform::Component> progressImage;

    // Sets the fill amount of progressImage; nothing without an image.
    void SetProgress(float progress);

    void awake() override;
    void visitFields(platform::FieldVisitor& v) override;
};

} // namespace KestroSDK
