#include "game/progression/register.h"

#include "game/progression/analytics.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/core/component_registry.h"

namespace game {

void registerProgressionComponents() {
    platform::ComponentRegistry::add<Analytics>("Analytics");
    platform::ComponentRegistry::add<TutorialController>("TutorialController");
}

} // namespace game
