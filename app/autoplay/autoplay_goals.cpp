// The bot's goals: the tutorial's steps in order, then the clans from the
// weakest in sight, each turned into what it needs first (wood, gold, a
// building, troops, a plot).
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/world_view.h"
#include "game/buildings/baracking.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/shoppable.h"
#include "game/combat/enemycontroller.h"
#include "game/combat/enemymanager.h"
#include "game/combat/enemytower.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace app {

using game::TutorialStep;
using platform::Vec3;

namespace {

constexpr int kSpareTroops = 1;                // troops beyond a clan's strength before marching on it
constexpr double kSecondsBeforeWalkingOn = 45; // a fight without a loss for the clan this long has stalled
constexpr float kStepsPastTheTarget = 4;       // how far past its target the player then walks

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The nearest active resource point of the kind that still has something to
// give, other than those the bot has given up on.
game::ResourcePoint* nearestPoint(WorldView& view, Vec3 from, bool food,
                                  const std::vector<const platform::Object*>& avoided) {
    game::ResourcePoint* best = nullptr;
    float bestDistance = 1e9f;
    for (auto* p : view.points()) {
        if (p->resourcetypeFood != food || p->availableresource <= 0 || !p->isActiveAndEnabled()) continue;
        if (std::find(avoided.begin(), avoided.end(), &p->object()) != avoided.end()) continue;
        const float d = flatDistance(from, p->transform().position());
        if (d < bestDistance) bestDistance = d, best = p;
    }
    return best;
}

// The first site of exactly this class shown and not yet built.
template <class T> T* unbuilt(const std::vector<T*>& sites) {
    for (auto* b : sites)
        if (b->object().activeInHierarchy() && !b->unlocked && typeid(*b) == typeid(T)) return b;
    return nullptr;
}

game::Shoppable* builtShop(WorldView& view) {
    for (auto* s : view.shops())
        if (s->object().activeInHierarchy() && s->unlocked) return s;
    return nullptr;
}

// What a clan still has: its units on their feet and its tower's health.
struct ClanView {
    int strength = 0;
    bool hasTarget = false;
    Vec3 target{0, 0, 0}; // the tower while it stands, else the nearest unit
};

ClanView lookAt(const game::EnemyManager& clan, Vec3 from) {
    ClanView v;
    float nearest = 1e9f;
    for (const auto& unit : clan.enemytroops) {
        if (!unit || unit->dead || !unit->object().activeInHierarchy()) continue;
        ++v.strength;
        const float d = flatDistance(from, unit->transform().position());
        if (d < nearest) nearest = d, v.target = unit->transform().position(), v.hasTarget = true;
    }
    if (auto* tower = clan.enemytowers.get();
        tower && !tower->destroyed() && tower->object().activeInHierarchy()) {
        v.strength += tower->health();
        v.target = tower->transform().position();
        v.hasTarget = true;
    }
    return v;
}

} // namespace

Autoplayer::Goal Autoplayer::choose(platform::World& world) {
    auto* player = game::PLayerMoveCtrl::instance.get();
    if (!player) {
        Goal g;
        g.what = "wait for the game";
        g.why = "the scene has no player";
        g.stand = true;
        return g;
    }
    const Situation s{world.system<WorldView>(), player->transform().position(), player->woodpool(),
                      player->goldpool(), player->foodpool()};
    if (auto opening = openingGoal(s)) return *opening;
    return conquestGoal(s);
}

std::optional<Autoplayer::Goal> Autoplayer::openingGoal(const Situation& s) {
    if (!tutorialStep_) return std::nullopt;
    auto* tutorial = game::TutorialController::instance.get();
    switch (*tutorialStep_) {
    case TutorialStep::GatherWood:
        return gather(s, false);
    case TutorialStep::BuildShop:
        return build(s, unbuilt(s.view.shops()), "build the shop");
    case TutorialStep::GatherGold:
        return trade(s, 40);
    case TutorialStep::BuyFirstPlot: {
        game::LandPiece* plot =
            tutorial && tutorial->firstland ? tutorial->firstland->getComponent<game::LandPiece>() : nullptr;
        if (plot && !plot->unlocked) return buyPlot(s, *plot);
        return std::nullopt;
    }
    case TutorialStep::GatherFood:
        return gather(s, true);
    case TutorialStep::BuildBarracks:
        return build(s, unbuilt(s.view.barracks()), "build the barracks");
    case TutorialStep::BuyTroops:
        return buyTroops(s);
    case TutorialStep::BeatTutorialClan:
        if (tutorial && tutorial->tutenenmy && !tutorial->tutenenmy->vanquished)
            return attack(s, *tutorial->tutenenmy);
        return std::nullopt;
    case TutorialStep::Finished:
        break;
    }
    return std::nullopt;
}

// Past the opening: the weakest clan whose plot is in sight, then whatever is short.
Autoplayer::Goal Autoplayer::conquestGoal(const Situation& s) {
    game::EnemyManager* weakest = nullptr;
    int weakestStrength = 0;
    for (auto* clan : s.view.clans()) {
        if (clan->vanquished) continue;
        auto* plot = clan->object().getComponentInParent<game::LandPiece>();
        if (plot && !plot->object().activeInHierarchy()) continue;
        const int strength = lookAt(*clan, s.at).strength;
        if (!weakest || strength < weakestStrength) weakest = clan, weakestStrength = strength;
    }
    if (weakest) return attack(s, *weakest);
    Goal g = gather(s, s.wood > s.food);
    if (g.why.empty()) g.why = "no clan in sight";
    return g;
}

Autoplayer::Goal Autoplayer::standIn(platform::Component& c, const std::string& what) {
    Goal g;
    g.what = what;
    g.target = c.transform().position();
    g.reach = 0.6f;
    g.stand = true;
    return g;
}

Autoplayer::Goal Autoplayer::gather(const Situation& s, bool food) {
    Goal g;
    g.stand = true;
    g.reach = 1.0f;
    const char* kind = food ? "food" : "wood";
    if (auto* p = nearestPoint(s.view, s.at, food, avoidedPoints())) {
        g.what = std::string("gather ") + kind + " at " + p->object().name();
        g.target = p->transform().position();
        g.point = &p->object();
        g.food = food;
    } else {
        g.what = std::string("find ") + kind;
        g.why = std::string("no ") + kind + " left to gather in the open land";
        g.target = s.at;
    }
    return g;
}

// Gold comes from the shop: built first when there is none.
Autoplayer::Goal Autoplayer::trade(const Situation& s, float woodNeeded) {
    game::Shoppable* shop = builtShop(s.view);
    if (!shop) {
        game::Shoppable* site = unbuilt(s.view.shops());
        if (!site) {
            Goal g = gather(s, false);
            g.why = "gold is needed and there is no shop site";
            return g;
        }
        return build(s, site, "build the shop");
    }
    if (s.wood < woodNeeded) return gather(s, false);
    Goal g = standIn(*shop, "trade wood for gold");
    g.click = shop->total;
    return g;
}

Autoplayer::Goal Autoplayer::build(const Situation& s, game::Buildable* site, const std::string& what) {
    if (!site) {
        Goal g = gather(s, false);
        g.why = "no site to " + what;
        return g;
    }
    if (s.wood < std::min(site->costremaining(), 100.0f)) return gather(s, false);
    return standIn(*site, what);
}

Autoplayer::Goal Autoplayer::buyTroops(const Situation& s) {
    auto* barracks = game::Baracking::instance.get();
    if (!barracks || !barracks->unlocked) return build(s, unbuilt(s.view.barracks()), "build the barracks");
    if (s.food < barracks->singletroopcost() || now_ < greyUntil_) {
        Goal g = gather(s, true);
        if (now_ < greyUntil_) g.why = "the barracks' button stayed grey";
        return g;
    }
    Goal g = standIn(*barracks, "buy troops");
    g.click = barracks->total;
    return g;
}

Autoplayer::Goal Autoplayer::buyPlot(const Situation& s, game::LandPiece& plot) {
    const float price = plot.costremaining();
    if (s.gold < price) return trade(s, std::max(10.0f, (price - s.gold) * 10.0f));
    return standIn(plot, "buy the plot " + plot.object().name());
}

// A clan: its plot bought first, then an army a little stronger than what it
// has left, then the march onto its tower or units.
Autoplayer::Goal Autoplayer::attack(const Situation& s, game::EnemyManager& clan) {
    auto* plot = clan.object().getComponentInParent<game::LandPiece>();
    if (plot && !plot->unlocked) return buyPlot(s, *plot);
    const ClanView view = lookAt(clan, s.at);
    auto* barracks = game::Baracking::instance.get();
    const int troops = barracks ? int(barracks->troops.size()) : 0;
    if (troops < view.strength + kSpareTroops || !view.hasTarget) {
        Goal g = buyTroops(s);
        if (!view.hasTarget && g.why.empty())
            g.why = "the clan " + clan.object().name() + " shows no unit or tower to march on";
        return g;
    }
    return march(clan, view.target, view.strength);
}

// The march onto the clan's tower or nearest unit. A fight whose clan loses
// nothing for a while has stalled (a unit that keeps out of the troops'
// reach): the player then walks on past the target into the camp, so the
// troops that follow come up to it, and back onto it in turn.
Autoplayer::Goal Autoplayer::march(game::EnemyManager& clan, Vec3 target, int strength) {
    const platform::Object* object = &clan.object();
    if (object != fight_.clan || strength < fight_.strength || now_ - fight_.lastSeen > 1.0) {
        fight_.clan = object;
        fight_.strength = strength;
        fight_.since = now_;
    }
    fight_.lastSeen = now_;
    Goal g;
    g.what = "attack the clan " + clan.object().name();
    g.target = target;
    g.reach = 0.3f;
    const double stalled = now_ - fight_.since;
    if (stalled < kSecondsBeforeWalkingOn) return g;
    auto* barracks = game::Baracking::instance.get();
    g.why = "the fight has gone on " + std::to_string(int(stalled)) + " s with nothing lost by the clan (" +
            std::to_string(barracks ? barracks->troops.size() : 0) + " troops against strength " +
            std::to_string(strength) + ")";
    if (int(stalled / kSecondsBeforeWalkingOn) % 2 == 1) {
        Vec3 into = clan.transform().position() - target;
        into.y = 0;
        const float length = std::hypot(into.x, into.z);
        if (length > 1e-3f) g.target = target + into * (kStepsPastTheTarget / length);
    }
    return g;
}

} // namespace app
