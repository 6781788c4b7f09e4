/*
 * Pairs three A/B behaviours with registry names equal to their class names; the names are plain
 * strings, so renaming a class does not change them.
 */
#include "framework/abtest/register_abtest.h"

#include "framework/abtest/ab_man.h"
#include "framework/abtest/test_ab_controller.h"
#include "framework/abtest/test_ab_data_change_ui.h"
#include "platform/core/component_registry.h"

namespace KestroSDK {

void registerABTestComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::add<ABMan>("ABMan");
    ComponentRegistry::add<TestABController>("TestABController");
    ComponentRegistry::add<TestABDataChangeUI>("TestABDataChangeUI");
}

} // namespace KestroSDK
