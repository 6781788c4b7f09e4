#pragma once
// CombatPanelCTRL: the one-button message panel used for the battle outcome
// ("YOU WIN", "YOU LOSE"). A click runs the caller's action and closes it.
#include <functional>
#include <string>

#include "game/common/resultpanel.h"
#include "platform/core/component.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace platform {
class Label;
class Button;
} // namespace platform

namespace game {

class CombatPanelCTRL : public platform::Behaviour, public ResultPanel {
public:
    // The single message panel; set before its first frame.
    static inline platform::ProcessInstance<platform::Ref<CombatPanelCTRL>> instance;

    platform::Ref<platform::Label> upgradetext; // the main text
    platform::Ref<platform::Label> titletext;
    platform::Ref<platform::Label> buttontext;
    platform::Ref<platform::Button> upgradebutton;

    void visitFields(platform::FieldVisitor& v) override;
    void start() override;

    CombatPanelCTRL();
    void generatefunctionality(const std::string& tltext, const std::string& maintext,
                               const std::string& buttontxt, std::function<void()> buttonpress) override;
};

} // namespace game
