/*
 * Copies the rotation of `cam` onto this object in every update, after start has filled an unset
 * `cam` with the main camera's object.
 */
#include "game/player/camfacer.h"

#include "game/common/input.h"
#include "game/common/interface.h"
#include "platform/core/object.h"

namespace game {

using namespace platform;

void CamFacer::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("cam", cam);
}

void CamFacer::start() {
    if (!cam) cam = mainCameraObject();
}

void CamFacer::update() {
    if (cam) transform().setRotation(cam->transform().rotation());
}

} // namespace game
