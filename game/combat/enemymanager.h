#pragma once
// An enemy clan. Declared so the player can hold its list of clans; the
// clan's behaviour comes with the combat work.
#include "platform/core/component.h"

namespace game {

class EnemyManager : public platform::Behaviour {};

} // namespace game
