#include "app/autoplay/autoplayer.h"

#include <algorithm>

#include "game/player/playermovectrl.h"
#include "platform/core/world.h"

namespace app {

namespace {

constexpr double kSecondsWithoutYield = 8;
constexpr double kSecondsAvoided = 40;

} // namespace

bool Autoplayer::outOfTime(const platform::World& world) const {
    return world.clock().time() >= limitSeconds_;
}

void Autoplayer::beforeFrame(platform::World& world) {
    now_ = world.clock().time();
    if (clickCooldown_ > 0) --clickCooldown_;
    noteProgress(world);
    sample(world);
    if (won_) {
        release(world);
        return;
    }
    if (screensInTheWay(world)) return;
    const Goal goal = choose(world);
    if (goal.what != goalText_) goalSince_ = now_;
    goalText_ = goal.what;
    goalWhy_ = goal.why;
    watchProgress(world, goal);
    act(world, goal);
}

std::vector<const platform::Object*> Autoplayer::avoidedPoints() const {
    std::vector<const platform::Object*> out;
    for (auto& [point, until] : avoided_)
        if (until > now_) out.push_back(point);
    return out;
}

void Autoplayer::watchProgress(platform::World& world, const Goal& goal) {
    auto* player = game::PLayerMoveCtrl::instance.get();
    if (!goal.point || !player) {
        watched_ = nullptr;
        return;
    }
    const float pool = goal.food ? player->foodpool() : player->woodpool();
    if (goal.point != watched_ || pool > watchedPool_) {
        watched_ = goal.point;
        watchedPool_ = pool;
        watchedSince_ = world.clock().time();
        return;
    }
    // A point that yields nothing for a while (a sheep knocked out of reach,
    // a tree the path does not reach) is left alone for a time.
    if (world.clock().time() - watchedSince_ > kSecondsWithoutYield) {
        std::erase_if(avoided_, [&](auto& a) { return a.second <= now_; });
        avoided_.push_back({goal.point, now_ + kSecondsAvoided});
        watched_ = nullptr;
    }
}

} // namespace app
