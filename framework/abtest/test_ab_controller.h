#pragma once
// The A/B test panel: one row per A/B key, and an apply button that stores
// every row's chosen value, hides the panel and tells the opener once.
#include <functional>
#include <vector>

#include "framework/abtest/ab_keep.h"
#include "framework/abtest/test_ab_data_change_ui.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace KestroSDK {

class TestABController : public platform::Behaviour {
public:
    // Scene-set references.
    platform::Ref<platform::Object> root; // the panel, shown and hidden as a unit
    platform::TemplateRef moduleTemplate; // one row, with a TestABDataChangeUI
    platform::Ref<platform::Object> spawnRoot;
    platform::Ref<platform::Button> applyButton;

    std::function<void()> onTestApply; // none while idle
    std::vector<platform::Ref<TestABDataChangeUI>> modules;

    // Opens the panel with one row per definition (their values built). Each
    // call adds one more apply handler. An empty list closes it at once and
    // tells the opener.
    void Init(std::function<void()> onApplied, const std::vector<ABKeep>& keeps);
    void OnApply();

    void visitFields(platform::FieldVisitor& v) override;
};

} // namespace KestroSDK
