#pragma once
// What the goal line names after the tutorial: from what the player has and
// what is still to win, the one next thing to do and its words.
//   1. the cheapest locked plot, when the gold for it is there;
//   2. the cheapest upgrade the wood pays for;
//   3. the clan with the fewest soldiers left;
//   4. the cheapest locked plot, to save up for;
//   otherwise nothing.
#include <cstddef>
#include <string>
#include <vector>

namespace game {

struct GoalFacts {
    struct Plot {
        float goldLeft = 0;
    };
    struct Upgrade {
        std::string name; // "better axe"
        float woodCost = 0;
    };
    struct Clan {
        std::string name; // "Hill Clan"
        int soldiersLeft = 0;
        bool towerStanding = false;
    };
    float gold = 0, wood = 0;
    std::vector<Plot> lockedPlots;
    std::vector<Upgrade> upgrades;
    std::vector<Clan> clans;
};

enum class GoalKind { None, BuyPlot, Upgrade, BeatClan, SaveForPlot };

struct Goal {
    GoalKind kind = GoalKind::None;
    std::size_t index = 0; // into the list its kind draws from
    std::string text;
};

Goal chooseGoal(const GoalFacts& facts);

// "HillClan" -> "Hill Clan": an object's name as words.
std::string spacedWords(const std::string& name);

} // namespace game
