/*
 * Makes the building classes known to the engine by name and adds checks on the data that scenes
 * give them. The work runs in three steps: component classes, then the barracks operations that
 * can be called by name, then the scene checks. The first two steps run on each call, while a flag
 * in the process context lets the checks be added once. A check gets a list of components of one
 * type and writes warnings into a report, leaving the components as they are.
 */
#include "game/buildings/register.h"

#include <map>

#include "game/buildings/baracking.h"
#include "game/buildings/buildable.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/buildings/farmspawndetector.h"
#include "game/buildings/landlocking.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/sawmilling.h"
#include "game/buildings/shoppable.h"
#include "game/buildings/treespawndetector.h"
#include "game/buildings/upgradecenter.h"
#include "game/buildings/upgradeuictrl.h"
#include "platform/assets/scene_checks.h"
#include "platform/core/component_registry.h"
#include "platform/core/process_context.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_methods.h"

namespace game {

namespace {
// The store keys of a site end in its costindex, so two sites sharing one would share their progress.
void checkcostindices(const std::vector<Buildable*>& sites, platform::SceneCheckReport& report) {
    // Grouping by index gives one warning per shared number, naming all its owners: sites with 3,
    // 3 and 5 yield a single warning for 3 with two objects. The ordered map puts the warnings in
    // ascending index order.
    std::map<int, std::vector<const platform::Object*>> byindex;
    for (Buildable* b : sites) byindex[b->costindex].push_back(&b->object());
    for (auto& [index, objects] : byindex)
        if (objects.size() > 1) report.warn("costindex " + std::to_string(index) + " is shared", objects);
}

// A plot's store key ends in its landindex, so two plots sharing one would share
// their payments; a plot without its label would show nobody its price.
void checklandplots(const std::vector<LandPiece*>& plots, platform::SceneCheckReport& report) {
    std::map<int, std::vector<const platform::Object*>> byindex;
    // The two tests are independent, so a plot without a label still counts towards its landindex
    // and can appear in two warnings.
    for (LandPiece* p : plots) {
        byindex[p->landindex].push_back(&p->object());
        if (!p->unlockremaining) report.warn("unlockremaining (the price label) is not set", {&p->object()});
    }
    // Plots left at the default landindex of 0 are caught here too, as soon as there are two of
    // them.
    for (auto& [index, objects] : byindex)
        if (objects.size() > 1) report.warn("landindex " + std::to_string(index) + " is shared", objects);
}

// The food station's detector cycles through its cutting places; it needs one at least.
void checkfarmplaces(const std::vector<FarmSpawnDetector*>& farms, platform::SceneCheckReport& report) {
    for (FarmSpawnDetector* f : farms)
        if (f->cutpos.empty()) report.warn("cutpos (the cutting places) is empty", {&f->object()});
}

// An argument holding anything but an int reads as 0, because std::get on the wrong alternative
// would throw.
int intargument(const platform::UiArgument& a) {
    return std::holds_alternative<int>(a) ? std::get<int>(a) : 0;
}

// The barracks' operations that scene controls and animation events may call.
void addbarracksmethods() {
    using platform::UiArgument;
    using platform::UiMethods;
    // The string is the name that bindings use, so it must stay the same even if the method is
    // renamed. The std::function type states whether the operation takes the caller's argument;
    // the first three do not.
    UiMethods::add<Baracking>("Baracking", "sendinbattle",
                              std::function<void(Baracking&)>([](Baracking& b) { b.sendinbattle(); }));
    UiMethods::add<Baracking>("Baracking", "rearrangeinbarack",
                              std::function<void(Baracking&)>([](Baracking& b) { b.rearrangeinbarack(); }));
    UiMethods::add<Baracking>("Baracking", "generateupgrade",
                              std::function<void(Baracking&)>([](Baracking& b) { b.generateupgrade(); }));
    UiMethods::add<Baracking>(
        "Baracking", "generatetroop",
        std::function<void(Baracking&, const UiArgument&)>(
            [](Baracking& b, const UiArgument& a) { b.generatetroop(intargument(a)); }));
    UiMethods::add<Baracking>(
        "Baracking", "graduallygivetroops",
        std::function<void(Baracking&, const UiArgument&)>([](Baracking& b, const UiArgument& a) {
            // The call returns a routine instead of finishing the work, so it is handed to the
            // same barracks' startRoutine to be run.
            b.startRoutine(b.graduallygivetroops(intargument(a)));
        }));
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
    ComponentRegistry::add<LandPiece>("LandPiece");
    ComponentRegistry::add<landlocking>("landlocking");
    ComponentRegistry::add<TreeSpawnDetector>("TreeSpawnDetector");
    ComponentRegistry::add<FarmSpawnDetector>("FarmSpawnDetector");
    addbarracksmethods();
    // This local type exists to give the flag a slot of its own in the process context.
    struct ChecksAdded {
        bool added = false;
    };
    // Held by reference: a copy would lose the change and the next call would add the three checks
    // again.
    bool& checkAdded = platform::ProcessContext::current().slot<ChecksAdded>().added;
    if (!checkAdded) {
        checkAdded = true;
        platform::SceneChecks::addFor<Buildable>("every building site has its own costindex",
                                                 checkcostindices);
        platform::SceneChecks::addFor<LandPiece>("every land plot has its own landindex and a price label",
                                                 checklandplots);
        platform::SceneChecks::addFor<FarmSpawnDetector>("every food station has a cutting place",
                                                         checkfarmplaces);
    }
}

} // namespace game
