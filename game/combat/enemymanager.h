#pragma once
// An enemy clan, as the player's list of clans holds it.
#include "platform/core/component.h"

namespace game {

class EnemyManager : public platform::Behaviour {};

} // namespace game
