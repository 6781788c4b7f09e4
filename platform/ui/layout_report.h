#pragma once
// Where the visible interface lands on the screen: one entry per object with
// an enabled graphic on an active screen-space canvas, its rectangle in screen
// pixels from the top-left corner. The layout check and the page bridge read it.
#include <string>
#include <vector>

namespace platform {

class World;

struct LayoutEntry {
    std::string path; // the object's path in the scene
    float x = 0, y = 0, width = 0, height = 0;
};

std::vector<LayoutEntry> visibleInterfaceLayout(World& world);
// One line per entry: path, x, y, width, height, separated by tabs.
std::string formatLayoutReport(const std::vector<LayoutEntry>& entries);
// Writes the report to `file`; false with an error line when it cannot.
bool writeLayoutReport(World& world, const std::string& file);

} // namespace platform
