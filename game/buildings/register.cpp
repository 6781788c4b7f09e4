#include "game/buildings/register.h"

#include <map>

#include "game/buildings/baracking.h"
#include "game/buildings/buildable.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/buildings/sawmilling.h"
#include "game/buildings/shoppable.h"
#include "game/buildings/upgradecenter.h"
#include "game/buildings/upgradeuictrl.h"
#include "platform/assets/scene_checks.h"
#include "platform/core/component_registry.h"

namespace game {

namespace {
// The store keys of a site end in its costindex, so two sites sharing one would share their progress.
void checkcostindices(const std::vector<Buildable*>& sites, platform::SceneCheckReport& report) {
    std::map<int, std::vector<const platform::Object*>> byindex;
    for (Buildable* b : sites) byindex[b->costindex].push_back(&b->object());
    for (auto& [index, objects] : byindex)
        if (objects.size() > 1) report.warn("costindex " + std::to_string(index) + " is shared", objects);
}
} // namespace

void registerBuildingComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::add<Buildable>("Buildable");
    ComponentRegistry::add<Shoppable>("Shoppable");
    ComponentRegistry::add<Sawmilling>("Sawmilling");
    ComponentRegistry::add<UpgradeCenter>("UpgradeCenter");
    ComponentRegistry::add<UpgradeUICTRL>("UpgradeUICTRL");
    ComponentRegistry::add<CombatPanelCTRL>("CombatPanelCTRL");
    ComponentRegistry::add<Baracking>("Baracking");
    static bool checkAdded = false;
    if (!checkAdded) {
        checkAdded = true;
        platform::SceneChecks::addFor<Buildable>("every building site has its own costindex",
                                                 checkcostindices);
    }
}

} // namespace game
