#pragma once
// The fixture's woodcutter animator: one looping chop state, as the game's
// chop animation loops (the strike at 3/7 of each loop).
#include <memory>

#include "platform/animation/animator_controller.h"

namespace fixture {

inline void addWoodcutterController() {
    auto c = std::make_shared<platform::AnimatorController>();
    c->name = "woodcutter";
    platform::AnimatorState chop;
    chop.name = "Chop";
    chop.length = 1.4f;
    chop.loop = true;
    c->addState(chop).setEntry("Chop");
    c->finish();
    platform::AnimatorControllers::add(c);
}

} // namespace fixture
