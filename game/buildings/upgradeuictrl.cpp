/*
 * Offers one purchase at a time for wood: a caller fills and shows the panel, the frame update
 * keeps its button in step with the player's wood, and a click runs the caller's action and then
 * takes the price. The panel hides itself at start but stays reachable through instance, so
 * generatefunctionality can bring it back. A new offer overwrites the texts and price of the one
 * before.
 */
#include "game/buildings/upgradeuictrl.h"

#include "game/common/interface.h"
#include "game/player/playermovectrl.h"
#include "platform/core/format.h"
#include "platform/core/object.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

void UpgradeUICTRL::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("upgradetext", upgradetext);
    v("buttontext", buttontext);
    v("titletext", titletext);
    v("upgradebutton", upgradebutton);
    v("checkpress", checkpress);
}

void UpgradeUICTRL::start() {
    instance = this;
    object().setActive(false);
}

void UpgradeUICTRL::update() {
    // Enabled at exactly the price (at least, not strictly more).
    auto* player = PLayerMoveCtrl::instance.get();
    ui::setInteractable(upgradebutton, player && player->woodpool() >= checkpress);
}

void UpgradeUICTRL::generatefunctionality(const std::string& maintext, const std::string& title, float cost,
                                          std::function<void()> buttonpress) {
    object().setActive(true);
    ui::setText(upgradetext, maintext);
    ui::setText(titletext, title);
    checkpress = cost;
    ui::setText(buttontext, platform::formatFloat(cost));
    // The caller's action first, then the charge, stored as one; then the panel closes.
    ui::armPanelButton(
        upgradebutton, object(),
        [action = std::move(buttonpress), cost] {
            // The price was captured by value, so the click charges what this offer showed even if
            // checkpress has changed since.
            platform::StoreBatch batch("upgrade");
            if (action) action();
            if (auto* player = PLayerMoveCtrl::instance.get()) player->woodResourceCtrl(-cost);
        },
        nullptr);
}

} // namespace game
