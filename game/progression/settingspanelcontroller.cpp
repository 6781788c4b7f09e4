/*
 * Runs the settings as three pages, at most one shown at a time, together with one hold on the
 * game's pause. Opening takes the hold, refreshes the toggles from the store and shows the main
 * page. The page buttons only swap pages, so the hold lasts until the panel resumes, starts a new
 * game or is destroyed. Whether the panel is open is read back from the pages themselves, not kept
 * in a flag.
 */
#include "game/progression/settingspanelcontroller.h"

#include <string>

#include "game/common/interface.h"
#include "game/player/playermovectrl.h"
#include "game/progression/playersettings.h"
#include "platform/core/console.h"
#include "platform/core/debug_commands.h"
#include "platform/core/fields.h"
#include "platform/core/game_pause.h"
#include "platform/core/haptics.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/core/sound_cues.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

void SettingsPanelController::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("panel", panel);
    v("confirm", confirm);
    v("about", about);
    v("soundToggle", soundToggle);
    v("musicToggle", musicToggle);
    v("vibrationToggle", vibrationToggle);
    v("vibrationRow", vibrationRow);
    v("dataSettingsButton", dataSettingsButton);
    v("newGameButton", newGameButton);
    v("aboutButton", aboutButton);
    v("resumeButton", resumeButton);
    v("yesButton", yesButton);
    v("noButton", noButton);
    v("aboutBackButton", aboutBackButton);
    v("aboutHeader", aboutHeader);
}

void SettingsPanelController::awake() {
    createMissingSwitches();
    bindSwitch(soundToggle, kSoundOnKey);
    bindSwitch(musicToggle, kMusicOnKey);
    bindSwitch(vibrationToggle, kVibrationOnKey);
    ui::addClickHandler(dataSettingsButton, *this, [this] { openDataSettings(); });
    ui::addClickHandler(newGameButton, *this, [this] { askNewGame(); });
    ui::addClickHandler(aboutButton, *this, [this] { showAbout(); });
    ui::addClickHandler(resumeButton, *this, [this] { resume(); });
    ui::addClickHandler(yesButton, *this, [this] { startNewGame(); });
    ui::addClickHandler(noButton, *this, [this] { backToPanel(); });
    ui::addClickHandler(aboutBackButton, *this, [this] { backToPanel(); });
    // An empty reference matches none of the assigned pages, so all of them start hidden.
    showPage({});
}

void SettingsPanelController::onDestroy() {
    // A panel that goes with its scene (a new game) leaves no pause behind.
    world().system<platform::GamePause>().release(kSettingsPauseReason);
}

// The listener outlives this call and holds the key as a view, so the key's text must outlive the
// toggle; the constants passed by awake do. A toggle missing from the scene is skipped.
void SettingsPanelController::bindSwitch(const platform::Ref<platform::Toggle>& toggle,
                                         std::string_view key) {
    if (auto* t = toggle.get()) t->addListener([key](bool on) { setSwitch(key, on); });
}

// Runs at each opening, so a switch changed elsewhere while the panel was closed shows its stored
// value. Hiding the vibration row leaves its stored switch alone.
void SettingsPanelController::showSwitches() {
    for (auto [toggle, key] : {std::pair{&soundToggle, kSoundOnKey}, std::pair{&musicToggle, kMusicOnKey},
                               std::pair{&vibrationToggle, kVibrationOnKey}})
        if (auto* t = toggle->get()) t->setIsOn(switchOn(key));
    ui::setActive(vibrationRow, world().system<platform::Haptics>().available());
}

// Counts the confirm and about pages too. Without them, the gear pressed on one of those pages
// would take the pause again and throw the player back to the main page.
bool SettingsPanelController::isOpen() const {
    for (const auto* page : {&panel, &confirm, &about})
        if (page->get() && (*page)->activeSelf()) return true;
    return false;
}

// Sets all three pages in one pass: showPage(confirm) gives false, true, false for panel, confirm
// and about.
void SettingsPanelController::showPage(const platform::Ref<platform::Object>& page) {
    for (auto* p : {&panel, &confirm, &about}) ui::setActive(*p, *p == page);
}

void SettingsPanelController::open() {
    if (isOpen()) return;
    world().system<platform::GamePause>().hold(kSettingsPauseReason);
    showSwitches();
    showPage(panel);
}

void SettingsPanelController::resume() {
    showPage({});
    world().system<platform::GamePause>().release(kSettingsPauseReason);
}

void SettingsPanelController::askNewGame() {
    showPage(confirm);
}

void SettingsPanelController::backToPanel() {
    showPage(panel);
}

void SettingsPanelController::showAbout() {
    const auto& settings = platform::Settings::global();
    // Each value has its own fallback, so a missing version does not lose the product name.
    ui::setText(aboutHeader, settings.getString("platform.productName", "Clanwood") + "  version " +
                                 settings.getString("platform.version", "1.0.0"));
    showPage(about);
}

// Leaves the pages and the pause as they are, whether or not the command ran.
void SettingsPanelController::openDataSettings() {
    if (!platform::DebugCommands::run(kDataSettingsCommand))
        platform::Console::error("settings: there is no \"" + std::string(kDataSettingsCommand) +
                                 "\" command to open the data settings");
}

void SettingsPanelController::startNewGame() {
    showPage({});
    // Released before the reset, not left to onDestroy, so the reset does not run under the
    // panel's pause.
    world().system<platform::GamePause>().release(kSettingsPauseReason);
    platform::Console::info("settings: a new game");
    // Without a player there is no resetgame to call, and this branch only reloads the scene.
    if (auto* player = PLayerMoveCtrl::instance.get())
        player->resetgame();
    else
        world().scenes().reloadActiveScene();
}

} // namespace game
