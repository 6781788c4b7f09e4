/*
 * Flips a frame read bottom row first in a second buffer, then encodes that as PNG; a failure is
 * logged and returned as false.
 */
#include "platform/render/screenshot.h"

#include <cstring>

#include <stb/stb_image_write.h>

#include "platform/core/console.h"

namespace platform {

bool writeScreenshotPng(const std::string& path, int width, int height,
                        const std::vector<std::uint8_t>& pixels) {
    const std::size_t row = std::size_t(width) * 4;
    // The sign tests come first, so a size wrapped from a negative number is never compared.
    if (width <= 0 || height <= 0 || pixels.size() < row * std::size_t(height)) {
        Console::error("screenshot: no frame to write to " + path);
        return false;
    }
    std::vector<std::uint8_t> flipped(row * std::size_t(height));
    // With height 3, output row 0 comes from source row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[std::size_t(y) * row], &pixels[std::size_t(height - 1 - y) * row], row);
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), int(row))) {
        Console::error("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

} // namespace platform
