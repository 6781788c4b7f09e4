#pragma once
// Facts about the running application and the few things it asks of the
// host: platform name, application identifier, pause/resume notification,
// opening a URL.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Application {
public:
    // "Android" unless settings say otherwise (platform.name).
    static std::string platformName();
    static bool isAndroid() { return platformName() == "Android"; }
    static bool isIOS() { return platformName() == "IPhonePlayer"; }
    static std::string identifier();

    static bool headless();
    static void setHeadless(bool headless);

    // Pause (true) and resume (false) notifications; the window fires them on
    // focus loss and gain, tests fire them by hand.
    static int addPauseListener(std::function<void(bool paused)> listener);
    static void removePauseListener(int id);
    static void notifyPause(bool paused);

    // Opens an absolute http or https URL in the desktop's browser. Anything
    // else is refused with an error line. Headless runs only log it.
    // Returns whether the URL was accepted.
    static bool openURL(std::string_view url);
    static bool isOpenableURL(std::string_view url);

    // Quit was asked for (by the game or the window).
    static void requestQuit() { quitRequested() = true; }
    static bool& quitRequested();
};

} // namespace platform
