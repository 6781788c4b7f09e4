#pragma once
// The panel that shows a fight's result (CombatPanelCTRL in buildings/), as
// the player and the clans reach it: through provider<ResultPanel>().
#include <functional>
#include <string>

namespace game {

class ResultPanel {
public:
    // Opens the panel with a title, a text and a button that runs `buttonpress`.
    virtual void generatefunctionality(const std::string& tltext, const std::string& maintext,
                                       const std::string& buttontxt, std::function<void()> buttonpress) = 0;

protected:
    ~ResultPanel() = default;
};

} // namespace game
