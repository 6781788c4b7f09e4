#pragma once
// Autoplayer: plays the game through the same input a player has. Before each
// frame it looks at the world (the hint on screen, the trees, bushes, sites,
// plots and panels it can see), picks its next goal and turns it into input
// events: a drag toward the goal, a release to stand still, a click at a
// button's place on the screen. It writes one line per tutorial step and per
// clan beaten, with the game time, samples the pools for the report and notes
// each milestone with the pools at that time.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay/autoplay_report.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {
class World;
class Button;
class Object;
class Component;
} // namespace platform

namespace game {
class Buildable;
class EnemyManager;
class LandPiece;
class PLayerMoveCtrl;
} // namespace game

namespace app {

class WorldView;

class Autoplayer {
public:
    explicit Autoplayer(double limitSeconds) : limitSeconds_(limitSeconds) {}

    // Looks and queues this frame's input; call before each frame.
    void beforeFrame(platform::World& world);
    bool won() const { return won_; }
    // The game time limit is over without a win.
    bool outOfTime(const platform::World& world) const;
    // Where the bot got stuck and why, in one line.
    std::string stuckLine(platform::World& world) const;
    // The line's reason alone.
    std::string stuckReason(platform::World& world) const;
    const std::vector<ReportSample>& samples() const { return samples_; }
    const std::vector<Milestone>& milestones() const { return milestones_; }
    // Adds the closing `stuck` milestone with its reason; call once, when the run ends without a win.
    void noteStuck(platform::World& world);

private:
    struct Goal {
        std::string what;                        // for the stuck line
        std::string why;                         // what holds it up, when the bot can tell
        platform::Vec3 target{0, 0, 0};          // where to walk
        float reach = 0.8f;                      // how near counts as there
        bool stand = false;                      // once there, stand still
        platform::Ref<platform::Button> click;   // clicked when shown and interactable
        const platform::Object* point = nullptr; // the resource point gathered at, if any
        bool food = false;                       // the point gives food
    };
    // What the goals are chosen from this frame.
    struct Situation {
        WorldView& view;
        platform::Vec3 at;
        float wood, gold, food;
    };

    // Goals (autoplay_goals.cpp): the tutorial's opening, then the conquest.
    Goal choose(platform::World& world);
    std::optional<Goal> openingGoal(const Situation& s);
    Goal conquestGoal(const Situation& s);
    Goal gather(const Situation& s, bool food);
    Goal trade(const Situation& s, float woodNeeded);
    Goal build(const Situation& s, game::Buildable* site, const std::string& what);
    Goal buyTroops(const Situation& s);
    Goal buyPlot(const Situation& s, game::LandPiece& plot);
    Goal attack(const Situation& s, game::EnemyManager& clan);
    Goal march(game::EnemyManager& clan, platform::Vec3 target, int strength);
    static Goal standIn(platform::Component& c, const std::string& what);

    // Input (autoplay_input.cpp).
    void walk(platform::World& world, const Goal& goal);
    void release(platform::World& world);
    bool clickButton(platform::World& world, const platform::Ref<platform::Button>& button);
    bool screensInTheWay(platform::World& world);
    void act(platform::World& world, const Goal& goal);
    void useButton(platform::World& world, const Goal& goal);

    // Progress (autoplay_progress.cpp): lines, samples, milestones.
    void firstLook();
    void noteProgress(platform::World& world);
    void noteClans(platform::World& world);
    void noteArmy();
    void sample(platform::World& world);
    void addMilestone(std::string name, std::string note = {});
    void watchProgress(platform::World& world, const Goal& goal);
    std::vector<const platform::Object*> avoidedPoints() const;
    bool stepGoalLooksMet(platform::World& world) const;

    double limitSeconds_;
    bool looked_ = false;
    bool won_ = false;
    bool pressed_ = false;
    platform::Vec2 pressPoint_{0, 0};
    int clickCooldown_ = 0;
    int waitedForPanel_ = 0;  // frames stood at a goal whose panel is not shown
    bool stepOut_ = false;    // walking out of a building to come back in
    int waitedForButton_ = 0; // frames a shown panel's button stayed grey
    double greyUntil_ = 0;    // until then the barracks' button is taken as grey
    std::optional<game::TutorialStep> tutorialStep_;
    std::vector<const platform::Object*> standing_; // clans seen standing in this run
    std::vector<const platform::Object*> beaten_;   // clans seen beaten, in order
    int beatenEarlier_ = 0;                         // of them, those beaten before this run
    int troopsSeen_ = 0;
    int troopsLost_ = 0;
    int attemptsFailed_ = 0;
    double nextSample_ = 0;
    std::string goalText_;
    std::string goalWhy_;
    double goalSince_ = 0;
    std::vector<ReportSample> samples_;
    std::vector<Milestone> milestones_;
    double now_ = 0;
    struct Fight {
        const platform::Object* clan = nullptr; // the clan marched on
        int strength = 0;                       // its strength when it last lost something
        double since = 0;                       // when that was
        double lastSeen = 0;                    // the last frame it was marched on
    } fight_;
    const platform::Object* watched_ = nullptr; // the point being gathered at
    float watchedPool_ = 0;                     // its kind's pool when it last grew
    double watchedSince_ = 0;
    std::vector<std::pair<const platform::Object*, double>> avoided_; // points left alone, until when
};

} // namespace app
