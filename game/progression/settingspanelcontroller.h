#pragma once
// The settings panel behind the HUD's gear (SettingsButton): opening it holds
// the game's pause for "settings", so nothing moves and nothing is paid or
// drained until Resume. It holds the player's switches (sound effects, music,
// and vibration where the platform can vibrate), Data Settings (the consent
// flow's options page, through the runtime's named command), New game (asks
// first, then the game's own victory reset and a scene reload), About (name,
// version, the shipped libraries' licences) and Resume.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace platform {
class Object;
class Button;
class Toggle;
class Label;
} // namespace platform

namespace game {

// The runtime command the consent module offers for its options page.
inline constexpr std::string_view kDataSettingsCommand = "Data Settings";
// The pause reason the open panel holds.
inline constexpr std::string_view kSettingsPauseReason = "settings";

class SettingsPanelController : public platform::Behaviour {
public:
    // Scene values: the three pages and their controls.
    platform::Ref<platform::Object> panel, confirm, about;
    platform::Ref<platform::Toggle> soundToggle, musicToggle, vibrationToggle;
    platform::Ref<platform::Object> vibrationRow;
    platform::Ref<platform::Button> dataSettingsButton, newGameButton, aboutButton, resumeButton;
    platform::Ref<platform::Button> yesButton, noButton, aboutBackButton;
    platform::Ref<platform::Label> aboutHeader;

    void visitFields(platform::FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;

    bool isOpen() const;
    // Shows the main page with the stored switches and holds the pause.
    void open();
    // Hides every page and releases the pause.
    void resume();
    void askNewGame();
    // The victory reset and a reload; consent choices and switches stay.
    void startNewGame();
    void showAbout();
    void backToPanel();
    void openDataSettings();

private:
    void showPage(const platform::Ref<platform::Object>& page);
    void bindSwitch(const platform::Ref<platform::Toggle>& toggle, std::string_view key);
    void showSwitches();
};

} // namespace game
