/*
 * Enters consent components in the registry under fixed names; the strings are independent of the
 * C++ class names, so renaming a class leaves its registered name unchanged.
 */
#include "framework/consent/register_consent.h"

#include "framework/consent/gdpr_flow_controller.h"
#include "framework/consent/gdpr_man.h"
#include "framework/consent/quick_link_button.h"
#include "platform/core/component_registry.h"

namespace KestroSDK {

void registerConsentComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::add<GDPRMan>("GDPRMan");
    ComponentRegistry::add<GDPRFlowController>("GDPRFlowController");
    ComponentRegistry::add<QuickLinkButton>("QuickLinkButton");
}

} // namespace KestroSDK
