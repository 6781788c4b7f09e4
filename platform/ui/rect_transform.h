#pragma once
// The layout rectangle of an interface element, relative to its parent's
// rectangle (or its canvas's): anchors as fractions of the parent, the pivot
// as a fraction of this rectangle, the pivot's offset from the anchor point
// and the size beyond the anchors' span. Units are canvas units.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Canvas;

// An axis-aligned rectangle: min corner and size.
struct UiRect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    void visitFields(FieldVisitor& v) override;

    // This rectangle inside a parent rectangle.
    UiRect rectIn(const UiRect& parent) const;
    // This rectangle in its canvas's units, through the parent chain. A
    // canvas's own rectangle is its whole area.
    UiRect canvasRect() const;
    // The canvas this element belongs to (nearest in the parent chain).
    Canvas* canvas() const;
};

} // namespace platform
