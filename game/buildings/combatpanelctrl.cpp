#include "game/buildings/combatpanelctrl.h"

#include "game/buildings/widgets.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

void CombatPanelCTRL::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("upgradetext", upgradetext);
    v("titletext", titletext);
    v("buttontext", buttontext);
    v("upgradebutton", upgradebutton);
}

void CombatPanelCTRL::start() {
    instance = this;
    object().setActive(false);
}

void CombatPanelCTRL::generatefunctionality(const std::string& tltext, const std::string& maintext,
                                            const std::string& buttontxt, std::function<void()> buttonpress) {
    object().setActive(true);
    widgets::settext(titletext, tltext);
    widgets::settext(upgradetext, maintext);
    widgets::settext(buttontext, buttontxt);
    widgets::clearclicks(upgradebutton);
    if (buttonpress) widgets::addclick(upgradebutton, std::move(buttonpress));
    platform::Ref<platform::Object> self(&object());
    widgets::addclick(upgradebutton, [self] { widgets::setactive(self, false); });
}

} // namespace game
