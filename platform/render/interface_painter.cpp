#include "platform/render/interface_painter.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <imgui.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/process_context.h"

#include "platform/core/world.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/icon_names.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_raycast.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265359f;
// A click on a control that is not interactable shakes it this long, this far.
constexpr double kShakeSeconds = 0.35;
constexpr float kShakeCanvasUnits = 14;
// The top share of the screen the heads-up bar and the hint banner hold: labels
// over the world fade out there rather than show through them.
constexpr float kTopBand = 0.24f;

// The control whose rejected click is shaking, and since when (real time).
// Only compared, never followed: a stale pointer just ends a shake early.
struct Shake {
    const Selectable* control = nullptr;
    const Selectable* lastPressed = nullptr;
    double startedAt = -1;
};
// The painter's state in the process context: the fonts the window set, the shake.
struct PainterState {
    InterfaceFonts fonts;
    Shake shake;
};
InterfaceFonts& fonts() {
    return ProcessContext::current().slot<PainterState>().fonts;
}
Shake& shake() {
    return ProcessContext::current().slot<PainterState>().shake;
}

// Where a graphic's rectangle lands on the screen: its four corners in ImGui
// coordinates (bottom-left, top-left, top-right, bottom-right) and how many
// ImGui units one canvas unit spans there.
struct ScreenQuad {
    std::array<ImVec2, 4> corners;
    float unitsPerCanvasUnit = 1;

    // A point of the rectangle by its fractions across (u) and up (v).
    float fade = 1; // world-space graphics fade out near the top of the screen
    ImVec2 at(float u, float v) const {
        auto mix = [](ImVec2 a, ImVec2 b, float t) {
            return ImVec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        };
        return mix(mix(corners[0], corners[3], u), mix(corners[1], corners[2], u), v);
    }
};

class Painter {
public:
    Painter(World& world, const PointerLook& pointer, int h, Vec2 pixelsPerPoint)
        : world_(world), pointer_(pointer), height_(float(h)), perPoint_(pixelsPerPoint),
          draw_(ImGui::GetBackgroundDrawList()), camera_(Camera::main(world)),
          now_(world.clock().realtimeSinceStartup()) {
        if (pointer.hovering) hovered_ = controlAt(world, pointer.position);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        screen_ = display.x > 0 ? display : ImVec2(1e6f, 1e6f);
        // A press on a control that does not take clicks starts its shake.
        if (pointer.pressed != shake().lastPressed && pointer.pressed && !pointer.pressed->isInteractable()) {
            shake().control = pointer.pressed;
            shake().startedAt = now_;
        }
        shake().lastPressed = pointer.pressed;
    }

    void paint() {
        for (Canvas* canvas : canvasesInDrawOrder(world_))
            for (Graphic* g : graphicsInDrawOrder(*canvas)) paintGraphic(*canvas, *g);
    }

private:
    ImVec2 toImGui(Vec2 screen) const {
        return ImVec2(screen.x / perPoint_.x, (height_ - screen.y) / perPoint_.y);
    }

    bool quadOf(const Canvas& canvas, const UiRect& r, ScreenQuad& q) const {
        if (canvas.mode == CanvasMode::ScreenSpace) {
            Vec2 lo = canvas.canvasToScreen(r.min), hi = canvas.canvasToScreen(r.max());
            q.corners = {toImGui(lo), toImGui({lo.x, hi.y}), toImGui(hi), toImGui({hi.x, lo.y})};
            q.unitsPerCanvasUnit = canvas.scaleFactor() / perPoint_.y;
            return true;
        }
        if (!camera_) return false;
        auto corners = canvas.worldCorners(r);
        ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
        for (int i = 0; i < 4; ++i) {
            Vec3 s = camera_->worldToScreenPoint(corners[i]);
            if (s.z <= camera_->nearClip) return false; // behind the camera (or too close to place)
            q.corners[i] = toImGui({s.x, s.y});
            lo = ImVec2(std::min(lo.x, q.corners[i].x), std::min(lo.y, q.corners[i].y));
            hi = ImVec2(std::max(hi.x, q.corners[i].x), std::max(hi.y, q.corners[i].y));
        }
        // Off the screen: nothing to paint.
        if (hi.x < 0 || hi.y < 0 || lo.x > screen_.x || lo.y > screen_.y) return false;
        float left = std::hypot(q.corners[1].x - q.corners[0].x, q.corners[1].y - q.corners[0].y);
        q.unitsPerCanvasUnit = r.size.y > 0 ? left / r.size.y : 0;
        // Labels over the world give way to the top bar: they fade as they near the top edge.
        const float band = screen_.y * kTopBand;
        q.fade = std::clamp((lo.y - band * 0.5f) / (band * 0.5f), 0.0f, 1.0f);
        return true;
    }

    // The sideways offset of a shaking control's graphics, in ImGui units.
    float shakeOffset(const Graphic& g, const ScreenQuad& q) const {
        if (!shake().control || now_ - shake().startedAt > kShakeSeconds) return 0;
        if (g.object().getComponentInParent<Selectable>() != shake().control) return 0;
        float t = float((now_ - shake().startedAt) / kShakeSeconds);
        return kShakeCanvasUnits * q.unitsPerCanvasUnit * (1 - t) * std::sin(t * 6 * kPi);
    }

    UiRect rectOf(const Graphic& g) const {
        if (auto* r = g.object().getComponent<RectTransform>()) return r->canvasRect();
        if (auto* c = g.object().getComponent<Canvas>()) return c->area();
        return {};
    }

    Color tinted(const Graphic& g) const {
        Color c = g.color;
        // A control's look shows on its graphics and on those of its children (its caption).
        if (auto* s = g.object().getComponentInParent<Selectable>()) {
            Color t = controlTint(s->isInteractable(), s == pointer_.pressed, s == hovered_);
            c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
        }
        return c;
    }

    static ImU32 toU32(Color c) {
        auto b = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
        return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
    }

    void paintGraphic(const Canvas& canvas, const Graphic& g) {
        ScreenQuad q;
        UiRect r = rectOf(g);
        if (!quadOf(canvas, r, q)) return;
        Color c = tinted(g);
        c.a *= q.fade;
        if (c.a <= 0) return;
        if (float dx = shakeOffset(g, q); dx != 0)
            for (ImVec2& corner : q.corners) corner.x += dx;
        if (auto* image = dynamic_cast<const Image*>(&g))
            paintImage(*image, q, toU32(c));
        else if (auto* label = dynamic_cast<const Label*>(&g))
            paintLabel(*label, q, r, c);
    }

    void paintImage(const Image& image, const ScreenQuad& q, ImU32 col) {
        if (!image.sprite.empty() && paintIcon(image, q, col)) return;
        float fill = image.type == ImageType::Filled ? image.fillAmount() : 1;
        if (fill <= 0) return;
        if (image.type == ImageType::Filled && image.fillDirection == FillDirection::Radial && fill < 1) {
            // Clockwise from the top, as a fan of thin triangles about the centre.
            const int steps = std::max(2, int(64 * fill));
            ImVec2 centre = q.at(0.5f, 0.5f);
            ImVec2 previous = edgePoint(q, 0);
            for (int i = 1; i <= steps; ++i) {
                ImVec2 next = edgePoint(q, 2 * kPi * fill * float(i) / float(steps));
                draw_->AddTriangleFilled(centre, previous, next, col);
                previous = next;
            }
            return;
        }
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        switch (image.type == ImageType::Filled ? image.fillDirection : FillDirection::LeftToRight) {
        case FillDirection::LeftToRight:
            u1 = fill;
            break;
        case FillDirection::RightToLeft:
            u0 = 1 - fill;
            break;
        case FillDirection::BottomToTop:
            v1 = fill;
            break;
        case FillDirection::TopToBottom:
            v0 = 1 - fill;
            break;
        case FillDirection::Radial:
            break;
        }
        draw_->AddQuadFilled(q.at(u0, v0), q.at(u0, v1), q.at(u1, v1), q.at(u1, v0), col);
    }

    // A sprite from the icon font: its glyph fitted into the rectangle, in the
    // image's colour. False when the name is not an icon or the font is missing.
    bool paintIcon(const Image& image, const ScreenQuad& q, ImU32 col) {
        std::optional<unsigned> code = iconCodepoint(image.sprite);
        if (!code || !fonts().icons) {
            warnOnce(image.sprite, code ? "the icon font is not loaded" : "no icon has that name");
            return false;
        }
        // The code point as UTF-8 (icons sit in the three-byte range).
        const char utf8[4] = {char(0xe0 | (*code >> 12)), char(0x80 | ((*code >> 6) & 0x3f)),
                              char(0x80 | (*code & 0x3f)), 0};
        float w = std::hypot(q.corners[3].x - q.corners[0].x, q.corners[3].y - q.corners[0].y);
        float h = std::hypot(q.corners[1].x - q.corners[0].x, q.corners[1].y - q.corners[0].y);
        ImVec2 unit = fonts().icons->CalcTextSizeA(1, FLT_MAX, 0, utf8);
        if (unit.x <= 0 || unit.y <= 0) return false;
        float size = std::min(h / unit.y, w / unit.x);
        ImVec2 centre = q.at(0.5f, 0.5f);
        ImVec2 extent(unit.x * size, unit.y * size);
        draw_->AddText(fonts().icons, size, ImVec2(centre.x - extent.x / 2, centre.y - extent.y / 2), col,
                       utf8);
        return true;
    }

    // The sprites warned about, once each in a process.
    struct WarnedSprites {
        std::vector<std::string> names;
    };
    static void warnOnce(const std::string& sprite, const char* why) {
        std::vector<std::string>& warned = ProcessContext::current().slot<WarnedSprites>().names;
        if (std::find(warned.begin(), warned.end(), sprite) != warned.end()) return;
        warned.push_back(sprite);
        Console::warning("interface: sprite \"" + sprite + "\" drawn as a plain rectangle: " + why);
    }

    // The point where a ray from the centre at `angle` (clockwise from up)
    // meets the rectangle's edge.
    static ImVec2 edgePoint(const ScreenQuad& q, float angle) {
        float dx = std::sin(angle), dy = std::cos(angle);
        float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
        return q.at(0.5f + dx * t, 0.5f + dy * t);
    }

    void paintLabel(const Label& label, const ScreenQuad& q, const UiRect& r, Color c) {
        if (label.text.empty() || q.unitsPerCanvasUnit <= 0) return;
        ImFont* font = label.fontStyle == FontStyle::Bold && fonts().bold ? fonts().bold
                       : fonts().regular                                  ? fonts().regular
                                                                          : ImGui::GetFont();
        float size = label.fontSize * q.unitsPerCanvasUnit;
        if (size < 1) return;
        auto runs = splitColorTags(label.text);
        std::string plain;
        for (auto& run : runs) plain += run.text;
        // Screen-space labels wrap at their rectangle's width; text with colour
        // runs stays on one line.
        float width = r.size.x * q.unitsPerCanvasUnit;
        float wrap = runs.size() == 1 && std::abs(q.corners[1].x - q.corners[0].x) < 0.5f ? width : 0;
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, plain.c_str());
        int a = int(label.alignment);
        float u = a % 3 == 0 ? 0.0f : a % 3 == 1 ? 0.5f : 1.0f; // left, centre, right
        float v = a / 3 == 0 ? 1.0f : a / 3 == 1 ? 0.5f : 0.0f; // upper, middle, lower
        ImVec2 anchor = q.at(u, v);
        ImVec2 pos(anchor.x - extent.x * u, anchor.y - extent.y * (1 - v));
        float ring = label.outlineWidth * q.unitsPerCanvasUnit;
        if (label.outlineColor.a > 0 && ring > 0.25f) {
            // The outline: the whole text stamped round a small circle behind the letters.
            Color oc = label.outlineColor;
            oc.a *= c.a;
            for (int i = 0; i < 12; ++i) {
                float angle = 2 * kPi * float(i) / 12;
                ImVec2 at(pos.x + ring * std::cos(angle), pos.y + ring * std::sin(angle));
                draw_->AddText(font, size, at, toU32(oc), plain.c_str(), nullptr, wrap);
            }
        }
        for (auto& run : runs) {
            Color rc = run.colored ? Color{run.color.r, run.color.g, run.color.b, run.color.a * c.a} : c;
            draw_->AddText(font, size, pos, toU32(rc), run.text.c_str(), nullptr, wrap);
            pos.x += font->CalcTextSizeA(size, FLT_MAX, 0, run.text.c_str()).x;
        }
    }

    World& world_;
    const PointerLook& pointer_;
    float height_;
    Vec2 perPoint_;
    ImDrawList* draw_;
    Camera* camera_; // looked up once a frame
    double now_;
    ImVec2 screen_;
    const Selectable* hovered_ = nullptr;
};

} // namespace

void setInterfaceFont(ImFont* font) {
    fonts() = {font, font, nullptr};
}

void setInterfaceFonts(const InterfaceFonts& f) {
    fonts() = f;
}

Color controlTint(bool interactable, bool pressed, bool hovered) {
    if (!interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
    if (pressed) return {0.78f, 0.78f, 0.78f, 1};
    if (hovered) return {0.96f, 0.96f, 0.96f, 1};
    return {1, 1, 1, 1};
}

void paintInterface(World& world, const PointerLook& pointer, int screenHeight, Vec2 pixelsPerPoint) {
    Painter(world, pointer, screenHeight, pixelsPerPoint).paint();
}

} // namespace platform
