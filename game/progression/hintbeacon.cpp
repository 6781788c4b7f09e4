/*
 * Once the plot is unlocked, keeps this object at the position of `after`; until then, or while
 * either reference is empty, it stays where it was put.
 */
#include "game/progression/hintbeacon.h"

#include "game/buildings/landpiece.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace game {

void HintBeacon::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("plot", plot);
    v("after", after);
}

void HintBeacon::lateUpdate() {
    LandPiece* land = plot.get();
    platform::Object* next = after.get();
    if (!land || !next || !land->unlocked) return;
    transform().setPosition(next->transform().position());
}

} // namespace game
