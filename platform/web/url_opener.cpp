#include "platform/core/url_opener.h"

#include <emscripten.h>

namespace platform {

// The URL reaches the page as a string argument, never as script text. With
// "noopener" the browser hands back no window, so a blocked pop-up cannot be
// told from an opened one.
// clang-format off
EM_JS(void, openInNewTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// clang-format on

bool launchURLOpener(std::string url) {
    openInNewTab(url.c_str());
    return true;
}

} // namespace platform
