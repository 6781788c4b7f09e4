#pragma once
// A button that opens a partner's web link through the platform's URL
// opener (absolute http and https links only).
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace KestroSDK {

class QuickLinkButton : public platform::Behaviour {
public:
    platform::Ref<platform::Button> button;
    std::string link;

    // Takes the link and the button on this object, shows the link in the
    // first label on the object or its children, sets the height (95 above 64
    // UTF-16 units, else 65), renames the object to the piece of the link
    // between its first two dots, and binds the click.
    void SetLink(const std::string& newLink);
    // Makes the button's one run-time click handler open the link; an error
    // line when the button or the link is missing.
    void Init();

    void start() override;
    void visitFields(platform::FieldVisitor& v) override;
};

// The length of a UTF-8 text in UTF-16 code units (a malformed byte counts as one unit).
std::size_t utf16Length(const std::string& text);
// The piece of a link between its first and its second "." (to the end
// after a single "."); false when the link has no ".".
bool linkNamePiece(const std::string& link, std::string& piece);

} // namespace KestroSDK
