/*
 * Creates confetti as small interface images under this object and animates them by hand. burst()
 * gives each piece a random size, colour, place and speed and records it in `flying_`; update()
 * then moves, fades and at last destroys each recorded piece.
 */
#include "game/progression/confettiburst.h"

#include <random>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

constexpr platform::Color kColours[] = {
    {1.0f, 0.82f, 0.25f, 1}, {0.95f, 0.35f, 0.35f, 1}, {0.35f, 0.75f, 1.0f, 1},
    {0.45f, 0.9f, 0.45f, 1}, {0.9f, 0.5f, 1.0f, 1},    {1, 1, 1, 1},
};

} // namespace

void ConfettiBurst::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("pieces", pieces);
    v("lifetime", lifetime);
    v("gravity", gravity);
}

void ConfettiBurst::burst() {
    auto* area = object().getComponent<platform::RectTransform>();
    if (!area) return;
    const platform::UiRect r = area->canvasRect();
    // The product wraps in 32 bits. Raising `bursts_` first gives each burst in a run its own
    // seed, while the same run seed gives the same sequence of bursts.
    std::mt19937 generator(static_cast<std::uint32_t>(platform::Random::currentSeed()) * 2654435761u +
                           ++bursts_);
    // Dropping 8 of the 32 bits leaves 24, which a float holds exactly, so the result lies in 0 to
    // just under 1 and can't round up to 1.
    auto unit = [&generator] { return float(generator() >> 8) / float(1u << 24); };
    for (int i = 0; i < pieces; ++i) {
        platform::Object* o = world().createObject("Confetti", &transform());
        auto* rect = o->addComponent<platform::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->sizeDelta = {14 + 16 * unit(), 22 + 18 * unit()};
        auto* image = o->addComponent<platform::Image>();
        image->raycastTarget = false;
        image->color = kColours[generator() % std::size(kColours)];
        Piece p;
        p.object = o;
        // On a rectangle 1000 units high the pieces start between 920 and 1020, some just above
        // the top edge.
        p.position = {r.size.x * unit(), r.size.y * (0.92f + 0.1f * unit())};
        p.velocity = {(unit() - 0.5f) * 700, 200 + 600 * unit()};
        p.age = -0.4f * unit(); // a staggered start
        rect->anchoredPosition = p.position;
        flying_.push_back(p);
    }
}

void ConfettiBurst::update() {
    const float dt = platform::Time::deltaTime();
    // While game time stands still, pieces neither move nor age.
    if (dt <= 0) return;
    std::erase_if(flying_, [&](Piece& p) {
        platform::Object* o = p.object.get();
        // The object was destroyed elsewhere, so only the record is dropped.
        if (!o) return true;
        p.age += dt;
        if (p.age >= lifetime) {
            world().destroy(o);
            return true;
        }
        if (p.age > 0) {
            p.velocity.y -= gravity * dt;
            // Sideways drag: a 0.1 s frame keeps 85 % of the speed. The cap makes a very long
            // frame stop the piece instead of reversing it.
            p.velocity.x *= 1 - std::min(1.0f, 1.5f * dt);
            p.position += p.velocity * dt;
        }
        if (auto* rect = o->getComponent<platform::RectTransform>()) rect->anchoredPosition = p.position;
        // Opaque for the first two thirds of the life, then a straight fade: with a lifetime of
        // 2.6, alpha is 0.5 at about 2.17 s.
        if (auto* image = o->getComponent<platform::Image>())
            image->color.a = std::clamp(3 * (lifetime - p.age) / lifetime, 0.0f, 1.0f);
        return false;
    });
}

void ConfettiBurst::onDestroy() {
    flying_.clear();
}

} // namespace game
