/*
 * Projects a world target onto the screen each frame and, when it falls outside, puts an arrow
 * image on an inset rectangle along the line from the screen's centre toward it. placeOnEdge()
 * does the geometry in pixels and touches no scene object; lateUpdate() feeds it from the camera
 * and turns the result into canvas units and a sprite.
 */
#include "game/progression/edgearrow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace game {

// Example: on a 1000 x 600 screen with margin 100, the point (1500, 400) lies (1000, 100) from the
// centre. The inset half sizes are 400 and 200, so t = min(0.4, 2) = 0.4, which gives position
// (900, 340) and a right arrow.
EdgePlacement placeOnEdge(platform::Vec2 p, float depth, platform::Vec2 size, float margin) {
    EdgePlacement out;
    const platform::Vec2 centre = size * 0.5f;
    const bool inside = depth > 0 && p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
    if (inside) return out;
    out.offScreen = true;
    // Behind the camera the projection is mirrored through the centre.
    platform::Vec2 d = depth > 0 ? p - centre : centre - p;
    // A target straight behind the camera has no sideways direction. Down is chosen, since a zero
    // vector would make both ratios below infinite and the position NaN.
    if (d.x == 0 && d.y == 0) d = {0, -1};
    // At least 1, so a margin wider than half the screen can't turn the rectangle inside out.
    const float halfW = std::max(1.0f, centre.x - margin), halfH = std::max(1.0f, centre.y - margin);
    const float t =
        std::min(d.x != 0 ? halfW / std::abs(d.x) : INFINITY, d.y != 0 ? halfH / std::abs(d.y) : INFINITY);
    // The smaller ratio is the side the line meets first, so the point stays within the rectangle
    // on both axes.
    out.position = centre + d * t;
    // The same comparison as the ratios, multiplied out to avoid dividing by zero; an exact corner
    // counts as left or right.
    if (std::abs(d.x) * halfH >= std::abs(d.y) * halfW)
        out.direction = {d.x > 0 ? 1.0f : -1.0f, 0};
    else
        out.direction = {0, d.y > 0 ? 1.0f : -1.0f};
    return out;
}

namespace {

// The icon font's arrows (right, left, up, down).
const char* arrowSprite(platform::Vec2 direction) {
    if (direction.x > 0) return "icon/U+F061";
    if (direction.x < 0) return "icon/U+F060";
    if (direction.y > 0) return "icon/U+F062";
    return "icon/U+F063";
}

} // namespace

void EdgeArrow::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("target", target);
    v("height", height);
    v("margin", margin);
}

void EdgeArrow::lateUpdate() {
    auto* image = object().getComponent<platform::Image>();
    auto* rect = object().getComponent<platform::RectTransform>();
    platform::Canvas* canvas = rect ? rect->canvas() : nullptr;
    platform::Camera* camera = platform::Camera::main(world());
    // Starts hidden each frame, so a lost target, camera or canvas also hides the arrow.
    shown_ = false;
    if (image && rect && canvas && camera && target && target->activeInHierarchy()) {
        const float scale = canvas->scaleFactor();
        const platform::Vec3 s =
            camera->worldToScreenPoint(target->transform().position() + platform::Vec3(0, height, 0));
        const platform::Vec2 size{float(platform::Screen::width()), float(platform::Screen::height())};
        // `margin` is in canvas units while the placement works in pixels, hence the scale here
        // and the conversion back below.
        EdgePlacement at = placeOnEdge({s.x, s.y}, s.z, size, margin * scale);
        if (at.offScreen) {
            shown_ = true;
            rect->anchorMin = rect->anchorMax = {0, 0};
            rect->anchoredPosition = canvas->screenToCanvas(at.position);
            image->sprite = arrowSprite(at.direction);
        }
    }
    // Only the image is switched, not the object, so this update keeps running and can show the
    // arrow again.
    if (image && image->enabled() != shown_) image->setEnabled(shown_);
}

} // namespace game
