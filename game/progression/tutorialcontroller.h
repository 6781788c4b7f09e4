#pragma once
// TutorialController: the opening's eight goals. Building sites and land plots
// tell it when they open.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

class Buildable;
class LandPiece;

class TutorialController : public platform::Behaviour {
public:
    // The single tutorial; absent until one is created.
    static inline platform::Ref<TutorialController> instance;

    // A building has been completed.
    void buildingunlock(Buildable* /*bld*/) {}
    // A land plot has opened (also when it is found open at start-up).
    virtual void landunlock(LandPiece* /*land*/) {}
};

} // namespace game
