#pragma once
// TutorialController: the opening's eight goals. Only what the building sites
// call is declared here; the tutorial work fills the goals and hints.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

class Buildable;
class EnemyManager;

class TutorialController : public platform::Behaviour {
public:
    // The single tutorial; absent until one is created.
    static inline platform::Ref<TutorialController> instance;

    // A building has been completed. The tutorial work fills this.
    void buildingunlock(Buildable* /*bld*/) {}
    // A clan has been beaten in battle (not when it is found beaten at start-up).
    virtual void enemyunlock(EnemyManager* /*enm*/) {}
};

} // namespace game
