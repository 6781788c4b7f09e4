/*
 * Cuts a line into plain and coloured runs, and rebuilds it with terminal codes. splitColorTags()
 * looks for an opening tag, its '>' and a closing tag, and accepts them only if parseHexColor()
 * can read the digits between. colorTagsToAnsi() takes the resulting runs and wraps just the
 * coloured ones.
 */
#include "platform/core/color_tags.h"

#include <cmath>
#include <cstdio>

namespace platform {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHexColor(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha stays 1 when only six digits are given.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

} // namespace

std::vector<ColoredRun> splitColorTags(std::string_view line) {
    std::vector<ColoredRun> runs;
    // Joins neighbouring plain pieces, so "a<color=#zz>b", added as "a<" and "color=#zz>b", still
    // comes out as one run.
    auto plain = [&](std::string_view t) {
        if (t.empty()) return;
        if (!runs.empty() && !runs.back().colored)
            runs.back().text += t;
        else
            runs.push_back({std::string(t), false, {}});
    };
    constexpr std::string_view open = "<color=#", close = "</color>";
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t tag = line.find(open, i);
        if (tag == std::string_view::npos) break;
        std::size_t gt = line.find('>', tag);
        // A missing '>' passes its npos on to end, so the single test below covers both gaps
        // before any substr uses them.
        std::size_t end = gt == std::string_view::npos ? gt : line.find(close, gt);
        Color c;
        if (end == std::string_view::npos ||
            !parseHexColor(line.substr(tag + open.size(), gt - tag - open.size()), c)) {
            plain(line.substr(i, tag + 1 - i)); // not a tag: keep the '<' and go on
            i = tag + 1;
            continue;
        }
        plain(line.substr(i, tag - i));
        // The text runs to the first closing tag and is not searched again, so an opening tag
        // inside it stays as text.
        runs.push_back({std::string(line.substr(gt + 1, end - gt - 1)), true, c});
        i = end + close.size();
    }
    plain(line.substr(i < line.size() ? i : line.size()));
    return runs;
}

std::string colorTagsToAnsi(std::string_view line) {
    std::string out;
    auto channel = [](float v) { return int(std::lround(std::fmax(0.0f, std::fmin(1.0f, v)) * 255)); };
    for (const ColoredRun& run : splitColorTags(line)) {
        if (!run.colored) {
            out += run.text;
            continue;
        }
        // Channels are held to 0..255, so the longest code is 19 characters and a terminator.
        char code[32];
        std::snprintf(code, sizeof code, "\x1b[38;2;%d;%d;%dm", channel(run.color.r), channel(run.color.g),
                      channel(run.color.b));
        out += code;
        out += run.text;
        out += "\x1b[0m";
    }
    return out;
}

} // namespace platform
