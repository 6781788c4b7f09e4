/*
 * Stacks the active children downward, with top as the running distance from the parent's upper
 * edge.
 */
#include "framework/consent/link_list_layout.h"

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"

namespace KestroSDK {

void LinkListLayout::Arrange() {
    float top = 0;
    for (platform::Transform* child : transform().children()) {
        platform::Object& item = child->object();
        auto* rect = item.getComponent<platform::RectTransform>();
        if (!item.activeSelf() || !rect) continue;
        // With anchors and pivot on the top edge, sizeDelta.y is the plain height.
        rect->anchorMin.y = rect->anchorMax.y = 1;
        rect->pivot.y = 1;
        rect->anchoredPosition.y = -top;
        // Heights 65 and 95 with spacing 12 put the next tops at 77 and 184.
        top += rect->sizeDelta.y + spacing;
    }
}

void LinkListLayout::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("spacing", spacing);
}

} // namespace KestroSDK
