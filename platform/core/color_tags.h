#pragma once
// Colour tags in console and label text: "<color=#rrggbb>text</color>"
// (also #rrggbbaa). The window's overlay and labels draw the runs in their
// colours; a terminal shows them through ANSI colour codes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// A run of text in one colour: "<color=#ff8800>warm</color> plain" gives two
// runs. Unclosed or malformed tags are kept as plain text.
struct ColoredRun {
    std::string text;
    bool colored = false;
    Color color;
};
std::vector<ColoredRun> splitColorTags(std::string_view line);

// The line with each well-formed tag turned into a 24-bit ANSI foreground
// colour and a reset after its text; everything else as it was.
std::string colorTagsToAnsi(std::string_view line);

} // namespace platform
