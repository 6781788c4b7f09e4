#pragma once
// EdgeArrow: an arrow at the screen's edge pointing toward a thing in the
// world while that thing is off screen; hidden while it is on screen or gone.
// It sits on an image of a screen-space canvas, anchored at the canvas's
// bottom-left corner, and shows one of four arrow glyphs of the icon font.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {
class Object;
} // namespace platform

namespace game {

// Where the arrow goes: `screenPoint` is the thing's place on screen (pixels,
// origin bottom-left), `depth` its distance in front of the camera (negative
// behind it). Off screen gives the point on the rectangle `margin` pixels
// inside the edges along the line from the centre, and the glyph's direction.
struct EdgePlacement {
    bool offScreen = false;
    platform::Vec2 position{0, 0};  // pixels
    platform::Vec2 direction{0, 0}; // one of (1,0), (-1,0), (0,1), (0,-1)
};
EdgePlacement placeOnEdge(platform::Vec2 screenPoint, float depth, platform::Vec2 screenSize, float margin);

class EdgeArrow : public platform::Behaviour {
public:
    platform::Ref<platform::Object> target; // the thing pointed at
    float height = 1;                       // metres above the target's origin
    float margin = 110;                     // canvas units inside the screen's edges

    void visitFields(platform::FieldVisitor& v) override;
    void lateUpdate() override;
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
};

} // namespace game
