#pragma once
// Autoplayer: plays a fresh game through the same input a player has. Before
// each frame it looks at the world (the hint on screen, the trees, bushes,
// sites, plots and panels it can see), picks its next goal and turns it into
// input events: a drag toward the goal, a release to stand still, a click at a
// button's place on the screen. It writes one line per tutorial step and per
// clan beaten, with the game time, and samples the pools for the report.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay/autoplay_report.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {
class World;
class Button;
class Object;
} // namespace platform

namespace app {

class Autoplayer {
public:
    explicit Autoplayer(double limitSeconds) : limitSeconds_(limitSeconds) {}

    // Looks and queues this frame's input; call before each frame.
    void beforeFrame(platform::World& world);
    bool won() const { return won_; }
    // The game time limit is over without a win.
    bool outOfTime(const platform::World& world) const;
    // Where the bot got stuck, in one line.
    std::string stuckLine(const platform::World& world) const;
    const std::vector<ReportSample>& samples() const { return samples_; }

private:
    struct Goal {
        std::string what;                        // for the stuck line
        platform::Vec3 target{0, 0, 0};          // where to walk
        float reach = 0.8f;                      // how near counts as there
        bool stand = false;                      // once there, stand still
        platform::Ref<platform::Button> click;   // clicked when shown and interactable
        const platform::Object* point = nullptr; // the resource point gathered at, if any
        bool food = false;                       // the point gives food
    };

    Goal choose(platform::World& world);
    void walk(platform::World& world, const Goal& goal);
    void release(platform::World& world);
    bool clickButton(platform::World& world, const platform::Ref<platform::Button>& button);
    void noteProgress(platform::World& world);
    void sample(platform::World& world);
    void watchProgress(platform::World& world, const Goal& goal);
    std::vector<const platform::Object*> avoidedPoints() const;

    double limitSeconds_;
    bool won_ = false;
    bool pressed_ = false;
    platform::Vec2 pressPoint_{0, 0};
    int clickCooldown_ = 0;
    int waitedForPanel_ = 0;  // frames stood at a goal whose panel is not shown
    bool stepOut_ = false;    // walking out of a building to come back in
    int waitedForButton_ = 0; // frames a shown panel's button stayed grey
    double greyUntil_ = 0;    // until then the barracks' button is taken as grey
    int tutorialStep_ = -1;
    int clansBeaten_ = 0;
    std::vector<const platform::Object*> beaten_; // clans seen beaten, in order
    double nextSample_ = 0;
    std::string goalText_;
    std::vector<ReportSample> samples_;
    double now_ = 0;
    const platform::Object* watched_ = nullptr; // the point being gathered at
    float watchedPool_ = 0;                     // its kind's pool when it last grew
    double watchedSince_ = 0;
    std::vector<std::pair<const platform::Object*, double>> avoided_; // points left alone, until when
};

} // namespace app
