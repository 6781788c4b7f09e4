/*
 * Ties class names written as text to component types, so that scenes and templates can name a
 * component, and gives click calls one operation to run on the settings panel.
 */
#include "game/progression/register.h"

#include "game/progression/analytics.h"
#include "game/progression/confettiburst.h"
#include "game/progression/edgearrow.h"
#include "game/progression/goalline.h"
#include "game/progression/hintbeacon.h"
#include "game/progression/milestonecelebration.h"
#include "game/progression/settingspanelcontroller.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/core/component_registry.h"
#include "platform/ui/ui_methods.h"

namespace game {

// Each string is a key that scene and template data must match letter for letter. Renaming a class
// here does not require a new string, while changing a string breaks the data that still uses the
// old one.
void registerProgressionComponents() {
    platform::ComponentRegistry::add<Analytics>("Analytics");
    platform::ComponentRegistry::add<TutorialController>("TutorialController");
    platform::ComponentRegistry::add<SettingsPanelController>("SettingsPanelController");
    platform::ComponentRegistry::add<MilestoneCelebration>("MilestoneCelebration");
    platform::ComponentRegistry::add<ConfettiBurst>("ConfettiBurst");
    platform::ComponentRegistry::add<GoalLine>("GoalLine");
    platform::ComponentRegistry::add<EdgeArrow>("EdgeArrow");
    platform::ComponentRegistry::add<HintBeacon>("HintBeacon");
    // The HUD's gear opens the settings panel through a scene-set click call.
    platform::UiMethods::add<SettingsPanelController>(
        "SettingsPanelController", "open",
        std::function<void(SettingsPanelController&)>([](SettingsPanelController& panel) { panel.open(); }));
}

} // namespace game
