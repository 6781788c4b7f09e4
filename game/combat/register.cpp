#include "game/combat/register.h"

#include <map>
#include <string>

#include "game/combat/clanindex.h"
#include "game/combat/enemycontroller.h"
#include "game/combat/enemymanager.h"
#include "game/combat/enemytower.h"
#include "game/combat/troopctrl.h"
#include "game/combat/trooptemplate.h"
#include "game/player/interfaces.h"
#include "game/player/resourcepoint.h"
#include "platform/assets/scene_checks.h"
#include "platform/core/component_registry.h"
#include "platform/core/object.h"
#include "platform/core/process_context.h"

namespace game {

namespace {
// A clan's store keys end in its index, so two clans sharing one would share their losses.
void checkclanindices(const std::vector<EnemyManager*>& clans, platform::SceneCheckReport& report) {
    std::map<int, std::vector<const platform::Object*>> byindex;
    for (EnemyManager* clan : clans) byindex[clanindex(*clan)].push_back(&clan->object());
    for (auto& [index, objects] : byindex)
        if (objects.size() > 1)
            report.warn("enemylandindex " + std::to_string(index) + " is shared", objects);
}

// The units the clan takes when it is created: those active below it, even
// while the clan itself waits inside a locked plot.
int placedunits(EnemyManager& clan) {
    int placed = 0;
    for (EnemyController* unit : clan.object().getComponentsInChildren<EnemyController>(true)) {
        bool active = unit->isEnabled();
        for (platform::Object* o = &unit->object(); active && o != &clan.object();
             o = &o->transform().parent()->object())
            active = o->activeSelf();
        if (active) ++placed;
    }
    return placed;
}

// With fewer units than its starting count a clan can never be beaten; with more it
// loses the extra ones at its first start.
void checkclanunits(const std::vector<EnemyManager*>& clans, platform::SceneCheckReport& report) {
    for (EnemyManager* clan : clans) {
        const int placed = placedunits(*clan);
        if (placed != clan->thisnumbershouldbequaltoinitialenemycount)
            report.warn("thisnumbershouldbequaltoinitialenemycount is " +
                            std::to_string(clan->thisnumbershouldbequaltoinitialenemycount) + " but " +
                            std::to_string(placed) + " units are placed below the clan",
                        {&clan->object()});
    }
}

// Whether `o` is `root` or lies below it.
bool within(const platform::Object& o, const platform::Object& root) {
    for (const platform::Transform* t = &o.transform(); t; t = t->parent())
        if (&t->object() == &root) return true;
    return false;
}

// Troops sent to gather in a camp stand by while its units wait: a clan's camp
// (the territory round its units' homes) holds no resource point until the clan
// is beaten, except its loot, the objects it switches on when its land opens.
void checkcampharvest(const std::vector<platform::Object*>& objects, platform::SceneCheckReport& report) {
    std::vector<EnemyManager*> clans;
    std::vector<ResourcePoint*> points;
    for (platform::Object* o : objects) {
        for (EnemyManager* c : o->getComponents<EnemyManager>()) clans.push_back(c);
        for (ResourcePoint* r : o->getComponents<ResourcePoint>()) points.push_back(r);
    }
    for (EnemyManager* clan : clans) {
        auto units = clan->object().getComponentsInChildren<EnemyController>(true);
        for (ResourcePoint* point : points) {
            const platform::Object& p = point->object();
            bool loot = false;
            for (const auto& l : clan->tobeenabled) loot = loot || (l && within(p, *l));
            if (loot) continue;
            for (EnemyController* unit : units) {
                platform::Vec3 d = p.transform().position() - unit->transform().position();
                if (d.x * d.x + d.z * d.z < unit->teritoryradius * unit->teritoryradius) {
                    report.warn("a resource point in the camp is not below the clan's tobeenabled",
                                {&clan->object(), &p});
                    break;
                }
            }
        }
    }
}
} // namespace

void registerCombatComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::add<troopCtrl>("troopCtrl");
    ComponentRegistry::add<EnemyController>("EnemyController");
    ComponentRegistry::add<EnemyTower>("EnemyTower");
    ComponentRegistry::add<EnemyManager>("EnemyManager");
    // The player checks its troop template with combat's check.
    platform::ProcessContext::current().slot<TroopTemplateCheckSlot>().check = &checktrooptemplate;
    struct ChecksAdded {
        bool added = false;
    };
    bool& checksAdded = platform::ProcessContext::current().slot<ChecksAdded>().added;
    if (!checksAdded) {
        checksAdded = true;
        platform::SceneChecks::addFor<EnemyManager>("every clan has its own enemylandindex",
                                                    checkclanindices);
        platform::SceneChecks::addFor<EnemyManager>("every clan starts with the units placed below it",
                                                    checkclanunits);
        platform::SceneChecks::add("a clan's camp holds nothing to harvest until the clan is beaten",
                                   checkcampharvest);
    }
}

} // namespace game
