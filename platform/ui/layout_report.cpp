/*
 * Reports where the visible graphics of screen-space canvases lie, one tab-separated line each:
 * path, x, y, width and height in whole pixels. writeLayoutReport() chains the steps: gather the
 * entries in draw order, format them, write the file. World-space canvases are left out.
 */
#include "platform/ui/layout_report.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_raycast.h"

namespace platform {

namespace {

// A graphic that draws something: enabled, not fully transparent, and a label with text.
bool drawsSomething(const Graphic& g) {
    if (!g.isActiveAndEnabled() || g.color.a <= 0) return false;
    if (auto* label = dynamic_cast<const Label*>(&g)) return !label->text.empty();
    return true;
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", double(std::round(v)));
    return text;
}

} // namespace

std::vector<LayoutEntry> visibleInterfaceLayout(World& world) {
    std::vector<LayoutEntry> entries;
    const float screenHeight = float(Screen::height());
    for (Canvas* canvas : canvasesInDrawOrder(world)) {
        if (canvas->mode != CanvasMode::ScreenSpace) continue;
        const Object* last = nullptr;
        for (Graphic* g : graphicsInDrawOrder(*canvas)) {
            // Gives one entry to an object whose graphics follow each other. A graphic that draws
            // nothing does not set last, so a visible one after it on the same object still
            // counts.
            if (!drawsSomething(*g) || &g->object() == last) continue;
            last = &g->object();
            const auto* rect = g->object().getComponent<RectTransform>();
            // Without a RectTransform the graphic is taken to fill the canvas.
            const UiRect r = rect ? rect->canvasRect() : canvas->area();
            const Vec2 lo = canvas->canvasToScreen(r.min), hi = canvas->canvasToScreen(r.max());
            // Canvas and screen y run upwards, the report's y downwards from the top edge: on a
            // screen 1920 high, a top at 1800 is reported as 120.
            entries.push_back({g->object().path(), lo.x, screenHeight - hi.y, hi.x - lo.x, hi.y - lo.y});
        }
    }
    return entries;
}

std::string formatLayoutReport(const std::vector<LayoutEntry>& entries) {
    std::string text;
    for (const LayoutEntry& e : entries)
        text += e.path + '\t' + number(e.x) + '\t' + number(e.y) + '\t' + number(e.width) + '\t' +
                number(e.height) + '\n';
    return text;
}

bool writeLayoutReport(World& world, const std::string& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << formatLayoutReport(visibleInterfaceLayout(world));
    // Closing flushes the buffer, so a late write error shows in the test below. A failed open
    // ends there too, as the stream stays in its failed state.
    out.close();
    if (out) return true;
    Console::error("--layout-report: cannot write \"" + file + "\"");
    return false;
}

} // namespace platform
