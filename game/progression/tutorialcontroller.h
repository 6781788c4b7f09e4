#pragma once
// TutorialController: the opening's eight goals. Only what the building sites
// and land plots call is declared here; the tutorial work fills the goals and hints.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

class Buildable;
class LandPiece;

class TutorialController : public platform::Behaviour {
public:
    // The single tutorial; absent until one is created.
    static inline platform::Ref<TutorialController> instance;

    // A building has been completed. The tutorial work fills this.
    void buildingunlock(Buildable* /*bld*/) {}
    // A land plot has opened (also when it is found open at start-up). The tutorial work fills this.
    virtual void landunlock(LandPiece* /*land*/) {}
};

} // namespace game
