#include "platform/ui/screen.h"

#include "platform/core/process_context.h"

#include <algorithm>

namespace platform::Screen {
namespace {
struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    float dpi = kDefaultDpi;
};
ScreenState& screen() {
    return ProcessContext::current().slot<ScreenState>();
}
} // namespace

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
    screen().dpi = d > 0 ? d : kDefaultDpi;
}

void reset() {
    screen().width = kDefaultWidth;
    screen().height = kDefaultHeight;
    screen().dpi = kDefaultDpi;
}

} // namespace platform::Screen
