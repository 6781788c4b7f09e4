/*
 * Picks the player's next goal from plain numbers and words it, without reading the scene.
 * chooseGoal() tries its candidates in a fixed order and returns at the first that fits, using
 * cheapest() to choose within each list. The returned index refers to the list the goal's kind
 * draws from, so callers must keep their own data in the same order.
 */
#include "game/progression/goalchoice.h"

#include <cctype>
#include <cmath>
#include <optional>

namespace game {

namespace {

// Rounds up, so 12.2 reads as 13 and the line never names less than is needed.
std::string whole(float amount) {
    return std::to_string(static_cast<long long>(std::ceil(amount)));
}

// The first index holding the smallest cost among those `allowed`.
template <class List, class Cost, class Allowed>
std::optional<std::size_t> cheapest(const List& list, Cost cost, Allowed allowed) {
    // Stays empty when the list is empty or nothing is allowed. The strict comparison lets the
    // earlier entry win a tie, which keeps the goal steady between calls.
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (allowed(list[i]) && (!best || cost(list[i]) < cost(list[*best]))) best = i;
    return best;
}

} // namespace

Goal chooseGoal(const GoalFacts& f) {
    auto plotCost = [](const GoalFacts::Plot& p) { return p.goldLeft; };
    auto any = [](const auto&) { return true; };
    // With 50 gold and plots at 80 and 40, only index 1 is allowed. With 30 gold neither is, and
    // the choice moves on to the upgrades.
    if (auto i = cheapest(f.lockedPlots, plotCost, [&](const auto& p) { return f.gold >= p.goldLeft; }))
        return {GoalKind::BuyPlot, *i,
                "Next: walk onto the gold pad to buy land for " + whole(f.lockedPlots[*i].goldLeft) +
                    " gold"};
    if (auto i = cheapest(
            f.upgrades, [](const auto& u) { return u.woodCost; },
            [&](const auto& u) { return f.wood >= u.woodCost; }))
        return {GoalKind::Upgrade, *i,
                "Next: buy the " + f.upgrades[*i].name + " for " + whole(f.upgrades[*i].woodCost) + " wood"};
    if (auto i = cheapest(
            f.clans, [](const auto& c) { return float(c.soldiersLeft); }, any)) {
        const auto& clan = f.clans[*i];
        return {GoalKind::BeatClan, *i,
                "Next: lead your troops to beat the " + clan.name + " (" + std::to_string(clan.soldiersLeft) +
                    (clan.soldiersLeft == 1 ? " soldier" : " soldiers") +
                    (clan.towerStanding ? " and a tower left)" : " left)")};
    }
    // Reached only when no listed plot or upgrade is affordable and no clan is left.
    if (auto i = cheapest(f.lockedPlots, plotCost, any))
        return {GoalKind::SaveForPlot, *i,
                "Next: trade for " + whole(f.lockedPlots[*i].goldLeft) + " gold to buy the next land"};
    return {};
}

std::string spacedWords(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A space goes in only where a capital follows a character that isn't one, so a run of
        // capitals stays together. The casts matter because std::isupper is undefined for negative
        // char values.
        if (i > 0 && std::isupper(c) && !std::isupper(static_cast<unsigned char>(name[i - 1]))) out += ' ';
        out += name[i];
    }
    return out;
}

} // namespace game
