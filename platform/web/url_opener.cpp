#include "platform/core/url_opener.h"

#include <emscripten.h>

#include "platform/core/console.h"

namespace platform {

// The URL reaches the page as a string argument, never as script text.
EM_JS(int, openInNewTab, (const char* url), {
    return window.open(UTF8ToString(url), "_blank", "noopener") !== null ? 1 : 0;
});

bool launchURLOpener(std::string url) {
    if (openInNewTab(url.c_str())) return true;
    Console::error("the browser did not open a tab for " + url);
    return false;
}

} // namespace platform
