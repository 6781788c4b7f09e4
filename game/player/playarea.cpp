/*
 * Keeps bodies inside a rectangle on the ground around the object's position. The free functions
 * find the area through the shared `instance`, and hold nothing when there is none or it is
 * disabled. keptinplay limits a step before it is made, while keeponground corrects a body where
 * it already is, testing for a fall before the edges.
 */
#include "game/player/playarea.h"

#include <algorithm>
#include <string>

#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

namespace game {

using namespace platform;

void PlayArea::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("size", size);
    v("margin", margin);
    v("falldepth", falldepth);
}

void PlayArea::awake() {
    instance = this;
}

void PlayArea::onDestroy() {
    // A later area may have replaced this one in `instance`; then it stays.
    if (instance == this) instance = nullptr;
}

Vec2 PlayArea::low() const {
    const Vec3 c = transform().position();
    // The result's y is a world z: centre (10, 0, 20) with size (200, 100) gives (-90, -30).
    return {c.x - size.x / 2, c.z - size.y / 2};
}

Vec2 PlayArea::high() const {
    const Vec3 c = transform().position();
    return {c.x + size.x / 2, c.z + size.y / 2};
}

Vec3 PlayArea::clamp(Vec3 p) const {
    const Vec2 lo = low(), hi = high();
    // An area narrower than twice the margin holds bodies on its middle line.
    auto hold = [](float v, float a, float b) { return a <= b ? std::clamp(v, a, b) : (a + b) / 2; };
    // With edges at -100 and 100 and a margin of 0.5, x = 150 becomes 99.5.
    return {hold(p.x, lo.x + margin, hi.x - margin), p.y, hold(p.z, lo.y + margin, hi.y - margin)};
}

bool PlayArea::fallen(Vec3 p) const {
    return p.y < transform().position().y - falldepth;
}

Vec3 keptinplay(Vec3 next) {
    const PlayArea* area = PlayArea::instance.get();
    return area && area->isEnabled() ? area->clamp(next) : next;
}

bool keeponground(Rigidbody& body, Vec3 home, std::string_view where) {
    const PlayArea* area = PlayArea::instance.get();
    if (!area || !area->isEnabled()) return false;
    Object& o = body.object();
    const Vec3 at = o.transform().position();
    if (area->fallen(at)) {
        Console::warning(o.path() + " fell below the ground at (" + formatFloat(at.x) + ", " +
                         formatFloat(at.y) + ", " + formatFloat(at.z) + "); put back " + std::string(where));
        o.transform().setPosition(home);
        if (!body.isKinematic) body.setVelocity(vec3::zero);
        return true;
    }
    const Vec3 held = area->clamp(at);
    // clamp returns a coordinate inside the limits unchanged, so exact comparison shows whether
    // the body has to move.
    if (held.x == at.x && held.z == at.z) return false;
    o.transform().setPosition(held);
    if (!body.isKinematic) {
        // Only the speed that carried it out goes; along the edge it keeps moving.
        Vec3 v = body.velocity();
        if (held.x != at.x) v.x = 0;
        if (held.z != at.z) v.z = 0;
        body.setVelocity(v);
    }
    return false;
}

} // namespace game
