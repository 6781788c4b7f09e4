#include "platform/ui/screen.h"

#include <algorithm>

namespace platform::Screen {
namespace {
int gWidth = kDefaultWidth;
int gHeight = kDefaultHeight;
float gDpi = kDefaultDpi;
} // namespace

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
}

} // namespace platform::Screen
