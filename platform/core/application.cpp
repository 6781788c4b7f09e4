/*
 * Answers the application's name and identifier from the settings, and keeps its flags and pause
 * listeners in a slot of the current ProcessContext. openURL() lets isOpenableURL() judge the text
 * first; an accepted URL is then logged in a headless run, or else handed to launchURLOpener().
 */
#include "platform/core/application.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/core/console.h"
#include "platform/core/process_context.h"
#include "platform/core/settings.h"
#include "platform/core/url_opener.h"

namespace platform {

namespace {
struct AppState {
    bool headless = true;
    int nextListener = 1;
    std::map<int, std::function<void(bool)>> listeners;
    bool quit = false;
};
AppState& app() {
    return ProcessContext::current().slot<AppState>();
}
} // namespace

std::string Application::platformName() {
    return Settings::global().getString("platform.name", "Android");
}
std::string Application::identifier() {
    return Settings::global().getString("platform.applicationId", "com.kestro.clanwood");
}

bool Application::headless() {
    return app().headless;
}
void Application::setHeadless(bool headless) {
    app().headless = headless;
}

int Application::addPauseListener(std::function<void(bool)> listener) {
    // Ids count up from 1, and a removed one is not handed out again.
    int id = app().nextListener++;
    app().listeners[id] = std::move(listener);
    return id;
}
void Application::removePauseListener(int id) {
    app().listeners.erase(id);
}
void Application::notifyPause(bool paused) {
    // Calling from a copy lets a listener add or remove listeners without upsetting the loop. One
    // removed meanwhile still gets this notification; one added waits for the next.
    auto copy = app().listeners;
    for (auto& [id, l] : copy) l(paused);
}

bool& Application::quitRequested() {
    return app().quit;
}

bool Application::isOpenableURL(std::string_view url) {
    auto startsWith = [&](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    std::size_t schemeEnd;
    if (startsWith("https://"))
        schemeEnd = 8;
    else if (startsWith("http://"))
        schemeEnd = 7;
    else
        return false;
    // A bare scheme ends here, which also keeps the index into url below within range.
    if (url.size() == schemeEnd) return false;
    // A host must follow; no control characters or spaces anywhere.
    if (url[schemeEnd] == '/' || url[schemeEnd] == '?' || url[schemeEnd] == '#') return false;
    return std::all_of(url.begin(), url.end(), [](char c) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, count as above 0x20 instead of
        // negative.
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f;
    });
}

bool Application::openURL(std::string_view url) {
    if (!isOpenableURL(url)) {
        Console::error("refused to open URL \"" + std::string(url) +
                       "\": only absolute http and https URLs open");
        return false;
    }
    if (headless()) {
        Console::info("open URL " + std::string(url));
        return true;
    }
    return launchURLOpener(std::string(url));
}

} // namespace platform
