/*
 * Shows a message with one button and hands the click to the caller's action. The constructor
 * offers the panel as a ResultPanel, start publishes it in instance and hides it, and
 * generatefunctionality fills and shows it for each message.
 */
#include "game/buildings/combatpanelctrl.h"

#include "game/common/interface.h"
#include "game/common/provider.h"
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

CombatPanelCTRL::CombatPanelCTRL() {
    // The lambda defers the lookup, since instance is set only later, in start.
    provideThrough<ResultPanel>([]() -> ResultPanel* { return instance.get(); });
}

void CombatPanelCTRL::start() {
    instance = this;
    object().setActive(false);
}

void CombatPanelCTRL::generatefunctionality(const std::string& tltext, const std::string& maintext,
                                            const std::string& buttontxt, std::function<void()> buttonpress) {
    object().setActive(true);
    ui::setText(titletext, tltext);
    ui::setText(upgradetext, maintext);
    ui::setText(buttontext, buttontxt);
    ui::armPanelButton(upgradebutton, object(), std::move(buttonpress));
}

} // namespace game
