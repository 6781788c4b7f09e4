#pragma once
// UpgradeUICTRL: the one-button purchase panel, charged in wood. Others fill
// and show it through generatefunctionality; each click closes it.
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace platform {
class Label;
class Button;
} // namespace platform

namespace game {

class UpgradeUICTRL : public platform::Behaviour {
public:
    // The single purchase panel; set before its first frame.
    static inline platform::ProcessInstance<platform::Ref<UpgradeUICTRL>> instance;

    platform::Ref<platform::Label> upgradetext;
    platform::Ref<platform::Label> buttontext;
    platform::Ref<platform::Label> titletext;
    platform::Ref<platform::Button> upgradebutton;
    float checkpress = 0; // the price currently offered

    void visitFields(platform::FieldVisitor& v) override;
    void start() override;
    void update() override;

    // Shows the panel; a click runs `buttonpress`, then charges `cost` wood, then closes it.
    void generatefunctionality(const std::string& maintext, const std::string& title, float cost,
                               std::function<void()> buttonpress);
};

} // namespace game
