/*
 * Holds the screen's size, density, safe insets and turnable flag in one state per process
 * context, which every function here reads or writes through screen(). The setters clean their
 * input on the way in, while the safe area is worked out from the current size at each call.
 */
#include "platform/ui/screen.h"

#include "platform/core/process_context.h"

#include <algorithm>

namespace platform::Screen {
namespace {
struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    float dpi = kDefaultDpi;
    Insets insets;
    bool turnable = false;
};
ScreenState& screen() {
    return ProcessContext::current().slot<ScreenState>();
}
} // namespace

Insets safeInsets() {
    // Kept inside the screen whatever size it has now.
    Insets i = screen().insets;
    // Left and bottom are limited first and win over the opposite edge. Width 540 with left 600
    // and right 50 gives left 539 and right 0, so safeWidth() is 1.
    i.left = std::min(i.left, screen().width - 1), i.right = std::min(i.right, screen().width - 1 - i.left);
    i.bottom = std::min(i.bottom, screen().height - 1),
    i.top = std::min(i.top, screen().height - 1 - i.bottom);
    return i;
}

void setSafeInsets(Insets i) {
    // Only negatives are cut here. The upper limit depends on the size, which may change later, so
    // the stored insets stay as given.
    screen().insets = {std::max(0, i.left), std::max(0, i.top), std::max(0, i.right), std::max(0, i.bottom)};
}

int safeX() {
    return safeInsets().left;
}
int safeY() {
    return safeInsets().bottom;
}
int safeWidth() {
    const Insets i = safeInsets();
    return screen().width - i.left - i.right;
}
int safeHeight() {
    const Insets i = safeInsets();
    return screen().height - i.top - i.bottom;
}

bool turnable() {
    return screen().turnable;
}
void setTurnable(bool turnable) {
    screen().turnable = turnable;
}

int width() {
    return screen().width;
}
int height() {
    return screen().height;
}
float dpi() {
    return screen().dpi;
}

void setSize(int w, int h) {
    screen().width = std::max(1, w);
    screen().height = std::max(1, h);
}

void setDpi(float d) {
    // Written as d > 0 so that a NaN also falls back to the default.
    screen().dpi = d > 0 ? d : kDefaultDpi;
}

void reset() {
    screen() = ScreenState{};
}

} // namespace platform::Screen
