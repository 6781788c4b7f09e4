/*
 * Drives both the fade and the rise from one progress value, elapsed time over `disappeartime`,
 * and destroys its object when that time has passed. The rise is measured from the position
 * recorded in start.
 */
#include "game/player/disuppear.h"

#include "game/common/input.h"
#include "game/common/interface.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"

namespace game {

using namespace platform;

void disuppear::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("col", col);
    v("imcol", imcol);
    v("disappeardist", disappeardist);
    v("disappeartime", disappeartime);
}

void disuppear::start() {
    initpos = transform().position();
}

void disuppear::update() {
    f += Time::deltaTime();
    // With f = 0.5 and disappeartime = 2, a is 0.25: alpha 0.75, a quarter of the way up.
    float a = f / disappeartime;
    if (col) ui::setAlpha(col.get(), 1 - a);
    if (imcol) ui::setAlpha(imcol.get(), 1 - a);
    transform().setPosition(initpos + vec3::up * disappeardist * a);
    if (f > disappeartime) world().destroy(&object());
}

} // namespace game
