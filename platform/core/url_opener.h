#pragma once
// Hands a checked URL to the system's opener. One implementation per platform
// layer: xdg-open on the desktop, a new browser tab on the web.
#include <string>

namespace platform {

// False, with an error line, when the opener could not be started.
bool launchURLOpener(std::string url);

} // namespace platform
