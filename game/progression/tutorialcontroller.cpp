#include "game/progression/tutorialcontroller.h"

#include <typeinfo>

#include "game/buildings/baracking.h"
#include "game/buildings/buildable.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/shoppable.h"
#include "game/combat/enemymanager.h"
#include "game/common/interface.h"
#include "game/common/provider.h"
#include "game/player/playermovectrl.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/store/store.h"

namespace game {

void TutorialController::visitFields(platform::FieldVisitor& v) {
    v("tut1", tut1);
    v("tut2", tut2);
    v("tut3", tut3);
    v("tut4", tut4);
    v("tut5", tut5);
    v("tut6", tut6);
    v("tut7", tut7);
    v("tut8", tut8);
    v("tutfin", tutfin);
    v("shop", shop);
    v("thirdland", thirdland);
    v("thirdlandblocker", thirdlandblocker);
    v("barack", barack);
    v("firstland", firstland);
    v("firstlandblocker", firstlandblocker);
    v("secondland", secondland);
    v("secondlandblocker", secondlandblocker);
    v("restunlockables", restunlockables);
    v("restlockables", restlockables);
    v("tutenenmy", tutenenmy);
}

int TutorialController::tutorialstate() {
    return platform::KeyValueStore::current().getInt(kTutorialStateKey, 0);
}

void TutorialController::settutorialstate(int value) {
    platform::KeyValueStore::current().setInt(kTutorialStateKey, value);
}

platform::Ref<platform::Object> TutorialController::hint(int step) const {
    switch (step) {
    case 0:
        return tut1;
    case 1:
        return tut2;
    case 2:
        return tut3;
    case 3:
        return tut4;
    case 4:
        return tut5;
    case 5:
        return tut6;
    case 6:
        return tut7;
    case 7:
        return tut8;
    default:
        return {};
    }
}

TutorialController::TutorialController() {
    provideThrough<BuildingProgress>([]() -> BuildingProgress* { return instance.get(); });
    provideThrough<ClanProgress>([]() -> ClanProgress* { return instance.get(); });
}

void TutorialController::awake() {
    instance = this;
    showworld(tutorialstate());
}

void TutorialController::showworld(int state) {
    ui::setActive(shop, state > 0);
    ui::setActive(firstland, state > 2);
    ui::setActive(secondland, state > 4);
    ui::setActive(thirdland, state > 6);
    ui::setActive(firstlandblocker, state < 3);
    ui::setActive(secondlandblocker, state < 5);
    ui::setActive(thirdlandblocker, state < 7);
    for (int step = 0; step < kHintCount; ++step) ui::setActive(hint(step), state == step);
}

void TutorialController::start() {
    if (tutorialstate() >= kFinished) unlockrest();
}

void TutorialController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialController::unlockrest() {
    for (const auto& o : restunlockables) ui::setActive(o, true);
    for (const auto& o : restlockables) ui::setActive(o, false);
}

void TutorialController::advance(int state) {
    settutorialstate(state + 1);
    ui::setActive(hint(state), false);
    ui::setActive(hint(state + 1), true);
}

void TutorialController::update() {
    const int state = tutorialstate();
    auto* player = PLayerMoveCtrl::instance.get();
    if (!player) return;
    switch (state) {
    case 0:
        if (player->woodpool() > 50) {
            advance(0);
            ui::setActive(shop, true);
        }
        break;
    case 2:
        if (player->goldpool() >= 4) {
            advance(2);
            ui::setActive(firstland, true);
            ui::setActive(firstlandblocker, false);
        }
        break;
    case 4:
        if (player->foodpool() > 150) {
            advance(4);
            ui::setActive(secondland, true);
            ui::setActive(secondlandblocker, false);
        }
        break;
    case 6: {
        auto* barracks = Baracking::instance.get();
        if (barracks && barracks->troops.size() > 2) {
            advance(6);
            ui::setActive(thirdland, true);
            ui::setActive(thirdlandblocker, false);
        }
        break;
    }
    default:
        break;
    }
}

void TutorialController::buildingunlock(Buildable* bld) {
    if (!bld) return;
    const int state = tutorialstate();
    // The exact class: a building derived from the shop or the barracks is not one.
    if (state == 1 && typeid(*bld) == typeid(Shoppable))
        advance(1);
    else if (state == 5 && typeid(*bld) == typeid(Baracking))
        advance(5);
}

void TutorialController::landunlock(LandPiece* land) {
    if (!land || tutorialstate() != 3) return;
    if (!firstland || firstland->getComponent<LandPiece>() != land) return;
    advance(3);
}

void TutorialController::enemyunlock(EnemyManager* enm) {
    if (!enm || tutorialstate() != 7 || tutenenmy != enm) return;
    advance(7);
    startRoutine(finish(kClosingHintSeconds));
    unlockrest();
}

platform::Routine TutorialController::finish(float fintime) {
    ui::setActive(tutfin, true);
    co_await platform::waitSeconds(fintime);
    ui::setActive(tutfin, false);
}

} // namespace game
