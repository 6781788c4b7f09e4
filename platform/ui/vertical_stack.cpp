/*
 * Lays the children out in sibling order with a running offset from the parent's top edge.
 * Inactive children and those without a RectTransform take up no room.
 */
#include "platform/ui/vertical_stack.h"

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void VerticalStack::Arrange() {
    float top = 0;
    for (Transform* child : transform().children()) {
        Object& item = child->object();
        auto* rect = item.getComponent<RectTransform>();
        if (!item.activeSelf() || !rect) continue;
        // With both anchors on the top edge their vertical span is zero, so sizeDelta.y is the
        // child's full height.
        rect->anchorMin.y = rect->anchorMax.y = 1;
        rect->pivot.y = 1;
        // Heights 40 and 30 with spacing 12 put the children at 0 and -52, and a third at -94.
        rect->anchoredPosition.y = -top;
        top += rect->sizeDelta.y + spacing;
    }
}

void VerticalStack::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("spacing", spacing);
}

} // namespace platform
