/*
 * Turns an element's anchors, pivot, offset and size into a rectangle in canvas units. canvasRect
 * climbs the parent chain to the nearest canvas or element, and each element met on the way
 * resolves itself through rectIn against the one above. Nothing is cached, so a changed field
 * shows in the next call.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace platform {

void RectTransform::visitFields(FieldVisitor& v) {
    Component::visitFields(v);
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
    v("pivot", pivot);
}

UiRect RectTransform::rectIn(const UiRect& parent) const {
    Vec2 lo = parent.min + parent.size * anchorMin;
    Vec2 hi = parent.min + parent.size * anchorMax;
    Vec2 size = (hi - lo) + sizeDelta;
    // Parent 200 wide from 0, default anchors, pivot and size, offset 10: lo and hi are 100, the
    // pivot lands at 110 and the left edge at 110 - 50 = 60.
    Vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
    return {pivotPoint - size * pivot, size};
}

Canvas* RectTransform::canvas() const {
    return object().getComponentInParent<Canvas>();
}

UiRect RectTransform::canvasRect() const {
    if (Canvas* own = object().getComponent<Canvas>()) return own->area();
    // The nearest parent that is a canvas or an element gives the parent
    // rectangle; plain objects in between pass it through.
    for (Transform* t = object().transform().parent(); t; t = t->parent()) {
        Object& p = t->object();
        if (Canvas* c = p.getComponent<Canvas>()) return rectIn(c->area());
        if (auto* r = p.getComponent<RectTransform>()) return rectIn(r->canvasRect());
    }
    // No canvas or element above: with an empty parent the anchors add nothing, so the size is
    // sizeDelta alone.
    return rectIn({{0, 0}, {0, 0}});
}

} // namespace platform
