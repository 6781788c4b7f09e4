#pragma once
// PlayArea: the walkable part of a level, a rectangle on the ground set in the
// scene (its object's position is the centre, `size` the extent along x and z).
// The player, troops, animals and enemy units keep their centre `margin`
// inside its edges. Whatever still falls more than `falldepth` below it (a bad
// scene, a physics glitch) is put back where its owner says, with one warning.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace platform {
class Rigidbody;
}

namespace game {

class PlayArea : public platform::Behaviour {
public:
    // The area of the loaded level; absent in a level without one (nothing is then held).
    static inline platform::ProcessInstance<platform::Ref<PlayArea>> instance;

    platform::Vec2 size{200, 200}; // extent along x and z, centred on the object
    float margin = 0.5f;           // how far inside the edges bodies keep their centre
    float falldepth = 5;           // deeper than this below the area counts as fallen

    void visitFields(platform::FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;

    // The lowest and highest x and z of the area itself (no margin).
    platform::Vec2 low() const;
    platform::Vec2 high() const;
    // `p` with x and z moved inside the edges less the margin; y as it was.
    platform::Vec3 clamp(platform::Vec3 p) const;
    bool fallen(platform::Vec3 p) const;
};

// Where the player may step: `next` held inside the area, as it is without one.
platform::Vec3 keptinplay(platform::Vec3 next);
// Holds `body` inside the area (put on the edge, its outward speed taken off).
// When it has fallen below the ground it goes to `home` instead, at rest, with
// one warning naming it and saying where it went (`where`); true then.
bool keeponground(platform::Rigidbody& body, platform::Vec3 home, std::string_view where);

} // namespace game
