#include "game/combat/clanindex.h"

#include "game/combat/enemymanager.h"
#include "game/combat/interfaces.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace game {

int clanindex(EnemyManager& clan) {
    if (clan.enemylandindex != 0) return clan.enemylandindex;
    // The nearest plot the clan stands in, itself or up its parents.
    for (platform::Object* o = &clan.object(); o;
         o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        for (auto& c : o->components())
            if (auto* plot = dynamic_cast<const PlotIndex*>(c.get()); plot && !c->isMarkedForDestroy())
                return plot->plotindex();
    return 0;
}

} // namespace game
