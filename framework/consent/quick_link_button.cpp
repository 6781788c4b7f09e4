/*
 * Turns a link into a working button: SetLink stores the link, fits the label, height and object
 * name to it, and ends in Init, which binds the click. Init runs again from start, so a link and
 * button set through fields are bound as well.
 */
#include "framework/consent/quick_link_button.h"

#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace KestroSDK {

namespace {
constexpr std::size_t kShortLinkUnits = 64;
constexpr float kTallHeight = 95;
constexpr float kShortHeight = 65;
} // namespace

std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
        // A sequence cut off by the end of the text counts byte by byte.
        if (i + length > text.size()) length = 1;
        // Setting length to 1 on a bad continuation byte also ends this loop.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 1;
        units += length == 4 ? 2 : 1; // beyond the basic plane: a surrogate pair
        i += length;
    }
    return units;
}

// Both "a.b.c" and "a.b" give "b"; without a dot, piece is left untouched.
bool linkNamePiece(const std::string& link, std::string& piece) {
    auto first = link.find('.');
    if (first == std::string::npos) return false;
    auto second = link.find('.', first + 1);
    piece = link.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return true;
}

void QuickLinkButton::SetLink(const std::string& newLink) {
    link = newLink;
    button = object().getComponent<platform::Button>();
    if (platform::Label* label = object().getComponentInChildren<platform::Label>(true)) label->text = link;
    if (auto* rect = object().getComponent<platform::RectTransform>())
        rect->sizeDelta = {rect->sizeDelta.x,
                           utf16Length(link) > kShortLinkUnits ? kTallHeight : kShortHeight};
    if (std::string piece; linkNamePiece(link, piece)) object().setName(piece);
    Init();
}

void QuickLinkButton::Init() {
    platform::Button* b = button.get();
    if (!b || link.empty()) {
        platform::Console::error("Please set link properly!");
        return;
    }
    // Clearing first keeps repeated calls from stacking handlers, which would open the link
    // several times per click.
    b->removeAllListeners();
    // The handler checks this reference, so a click after the component is gone does nothing.
    platform::Ref<QuickLinkButton> self(this);
    b->addListener([self] {
        if (self) platform::Application::openURL(self->link);
    });
}

void QuickLinkButton::start() {
    Init();
}

void QuickLinkButton::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("button", button);
    v("link", link);
}

} // namespace KestroSDK
