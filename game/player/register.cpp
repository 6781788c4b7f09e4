#include "game/player/register.h"

#include "game/combat/register.h"
#include "game/player/animalbehaviour.h"
#include "game/player/camcontroller.h"
#include "game/player/camfacer.h"
#include "game/player/coincollectible.h"
#include "game/player/disuppear.h"
#include "game/player/fpscounter.h"
#include "game/player/normalisedtimecallback.h"
#include "game/player/piecemanager.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/state_machine_behaviour.h"
#include "platform/core/component_registry.h"

namespace game {

void registerPlayerComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::add<PLayerMoveCtrl>("PLayerMoveCtrl");
    ComponentRegistry::add<camcontroller>("camcontroller");
    ComponentRegistry::add<CamFacer>("CamFacer");
    ComponentRegistry::add<FPSCounter>("FPSCounter");
    ComponentRegistry::add<Interactible>("Interactible");
    ComponentRegistry::add<ResourcePoint>("ResourcePoint");
    ComponentRegistry::add<AnimalBehaviour>("AnimalBehaviour");
    ComponentRegistry::add<coincollectible>("coincollectible");
    ComponentRegistry::add<disuppear>("disuppear");
    ComponentRegistry::add<piecemanager>("piecemanager");
    registerCombatComponents();

    platform::StateBehaviourRegistry::add<NormalisedTimeCallback>("NormalisedTimeCallback");
    platform::StateBehaviourRegistry::add<chopping>("chopping");
    platform::StateBehaviourRegistry::add<building>("building");
}

} // namespace game
