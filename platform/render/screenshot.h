#pragma once
// PNG files of rendered frames.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes RGBA pixels read from GL (bottom row first) as a PNG with the top row
// first. False, with an error line naming the file, when it cannot be written.
bool writeScreenshotPng(const std::string& path, int width, int height,
                        const std::vector<std::uint8_t>& rgbaBottomUp);

} // namespace platform
