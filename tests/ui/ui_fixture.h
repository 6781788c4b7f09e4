#pragma once
// Small builders for interface trees in tests.
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"

namespace uitest {

using namespace platform;

inline Canvas* canvas(World& w, const char* name, int sortOrder = 0) {
    Canvas* c = w.createObject(name)->addComponent<Canvas>();
    c->sortOrder = sortOrder;
    return c;
}

// A centred element of the given size at an offset from its parent's centre.
inline Object* element(World& w, const char* name, Object& parent, Vec2 size, Vec2 offset = {0, 0}) {
    Object* o = w.createObject(name, &parent.transform());
    auto* r = o->addComponent<RectTransform>();
    r->sizeDelta = size;
    r->anchoredPosition = offset;
    return o;
}

inline Button* button(World& w, const char* name, Object& parent, Vec2 size, Vec2 offset = {0, 0}) {
    Object* o = element(w, name, parent, size, offset);
    o->addComponent<Image>();
    return o->addComponent<Button>();
}

} // namespace uitest
