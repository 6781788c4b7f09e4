#pragma once
// What an interface element shows: a label or an image. Both can take
// pointer hits (raycastTarget); hit testing finds them by their rectangle.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    void visitFields(FieldVisitor& v) override;
};

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold };

class Label : public Graphic {
public:
    std::string text;
    float fontSize = 36; // canvas units
    TextAlignment alignment = TextAlignment::MiddleCenter;
    FontStyle fontStyle = FontStyle::Normal;
    Color outlineColor{0, 0, 0, 0}; // a ring of this colour round the letters; alpha 0: none
    float outlineWidth = 0;         // canvas units
    Label() { color = {0, 0, 0, 1}; }
    void visitFields(FieldVisitor& v) override;
};

enum class ImageType { Simple, Filled };

// Which way a filled image grows as its fill amount rises.
enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom, Radial };

class Image : public Graphic {
public:
    std::string sprite; // empty: a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillDirection fillDirection = FillDirection::LeftToRight;

    void visitFields(FieldVisitor& v) override;
    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1.
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

} // namespace platform

PLATFORM_ENUM_NAMES(platform::TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                    "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
PLATFORM_ENUM_NAMES(platform::FontStyle, "Normal", "Bold")
PLATFORM_ENUM_NAMES(platform::ImageType, "Simple", "Filled")
PLATFORM_ENUM_NAMES(platform::FillDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom",
                    "Radial")
