#include "platform/ui/screen.h"

#include <algorithm>

namespace platform::Screen {
namespace {
int gWidth = kDefaultWidth;
int gHeight = kDefaultHeight;
float gDpi = kDefaultDpi;
Insets gInsets;
bool gTurnable = false;
} // namespace

Insets safeInsets() {
    // Kept inside the screen whatever size it has now.
    Insets i = gInsets;
    i.left = std::min(i.left, gWidth - 1), i.right = std::min(i.right, gWidth - 1 - i.left);
    i.bottom = std::min(i.bottom, gHeight - 1), i.top = std::min(i.top, gHeight - 1 - i.bottom);
    return i;
}

void setSafeInsets(Insets i) {
    gInsets = {std::max(0, i.left), std::max(0, i.top), std::max(0, i.right), std::max(0, i.bottom)};
}

int safeX() {
    return safeInsets().left;
}
int safeY() {
    return safeInsets().bottom;
}
int safeWidth() {
    const Insets i = safeInsets();
    return gWidth - i.left - i.right;
}
int safeHeight() {
    const Insets i = safeInsets();
    return gHeight - i.top - i.bottom;
}

bool turnable() {
    return gTurnable;
}
void setTurnable(bool turnable) {
    gTurnable = turnable;
}

int width() {
    return gWidth;
}
int height() {
    return gHeight;
}
float dpi() {
    return gDpi;
}

void setSize(int w, int h) {
    gWidth = std::max(1, w);
    gHeight = std::max(1, h);
}

void setDpi(float d) {
    gDpi = d > 0 ? d : kDefaultDpi;
}

void reset() {
    gWidth = kDefaultWidth;
    gHeight = kDefaultHeight;
    gDpi = kDefaultDpi;
    gInsets = {};
    gTurnable = false;
}

} // namespace platform::Screen
