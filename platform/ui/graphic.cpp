/*
 * Hands the fields of graphics, labels and images to a visitor, base class fields first, and holds
 * an image's fill amount within 0..1.
 */
#include "platform/ui/graphic.h"

namespace platform {

void Graphic::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("color", color);
    v("raycastTarget", raycastTarget);
}

void Label::visitFields(FieldVisitor& v) {
    Graphic::visitFields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("fontStyle", fontStyle);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
}

void Image::visitFields(FieldVisitor& v) {
    Graphic::visitFields(v);
    v("sprite", sprite);
    v("imageType", type); // "type" names the component class in asset files
    v("fillDirection", fillDirection);
    v("fillAmount", fillAmount_);
    // A visitor can write the member directly, past setFillAmount(), so the range is restored
    // here: 1.5 becomes 1.
    fillAmount_ = clamp01(fillAmount_);
}

void Image::setFillAmount(float amount) {
    fillAmount_ = clamp01(amount);
}

} // namespace platform
