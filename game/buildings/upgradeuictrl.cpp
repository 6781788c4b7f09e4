#include "game/buildings/upgradeuictrl.h"

#include "game/buildings/widgets.h"
#include "game/player/playermovectrl.h"
#include "platform/core/format.h"
#include "platform/core/object.h"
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
    widgets::setinteractable(upgradebutton, player && player->woodpool() >= checkpress);
}

void UpgradeUICTRL::generatefunctionality(const std::string& maintext, const std::string& title, float cost,
                                          std::function<void()> buttonpress) {
    object().setActive(true);
    widgets::settext(upgradetext, maintext);
    widgets::settext(titletext, title);
    checkpress = cost;
    widgets::settext(buttontext, platform::formatFloat(cost));
    widgets::clearclicks(upgradebutton);
    // The caller's action first, then the charge, then the panel closes.
    if (buttonpress) widgets::addclick(upgradebutton, std::move(buttonpress));
    widgets::addclick(upgradebutton, [cost] {
        if (auto* player = PLayerMoveCtrl::instance.get()) player->woodResourceCtrl(-cost);
    });
    platform::Ref<platform::Object> self(&object());
    widgets::addclick(upgradebutton, [self] { widgets::setactive(self, false); });
}

} // namespace game
