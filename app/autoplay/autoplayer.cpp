#include "app/autoplay/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/buildings/baracking.h"
#include "game/buildings/buildable.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/shoppable.h"
#include "game/combat/enemycontroller.h"
#include "game/combat/enemymanager.h"
#include "game/combat/enemytower.h"
#include "game/common/input.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_raycast.h"

namespace app {

using platform::Ref;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr const char* kConsentProceed = "KestroSDK/Consent/GDPRFlow/Flow/Card/Proceed";
constexpr int kFramesBetweenClicks = 20;
constexpr int kFramesBeforeSteppingOut = 30;
constexpr double kSecondsWithoutYield = 8;
constexpr double kSecondsAvoided = 40;
constexpr int kSpareTroops = 1; // troops beyond a clan's strength before marching on it

const char* const kStepGoals[] = {
    "more than 50 wood",  "the shop built",     "4 gold",       "the first plot bought",
    "more than 150 food", "the barracks built", "three troops", "the tutorial clan beaten",
};

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

std::string clock(double seconds) {
    const int whole = int(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

// The step the hints on screen say: the index of the hint shown, 8 when none is.
int visibleStep() {
    auto* tutorial = game::TutorialController::instance.get();
    if (!tutorial) return game::TutorialController::kFinished;
    for (int step = 0; step < game::TutorialController::kHintCount; ++step) {
        auto hint = tutorial->hint(step);
        if (hint && hint->activeInHierarchy()) return step;
    }
    return game::TutorialController::kFinished;
}

// The nearest resource point of the kind that still has something to give,
// other than those the bot has given up on.
game::ResourcePoint* nearestPoint(platform::World& world, Vec3 from, bool food,
                                  const std::vector<const platform::Object*>& avoided) {
    game::ResourcePoint* best = nullptr;
    float bestDistance = 1e9f;
    for (auto* p : world.findComponents<game::ResourcePoint>()) {
        if (p->resourcetypeFood != food || p->availableresource <= 0 || !p->isActiveAndEnabled()) continue;
        if (std::find(avoided.begin(), avoided.end(), &p->object()) != avoided.end()) continue;
        const float d = flatDistance(from, p->transform().position());
        if (d < bestDistance) bestDistance = d, best = p;
    }
    return best;
}

template <class T> T* unbuilt(platform::World& world) {
    for (auto* b : world.findComponents<T>())
        if (!b->unlocked && typeid(*b) == typeid(T)) return b;
    return nullptr;
}

// Every clan not yet beaten, those waiting in a locked plot included.
std::vector<game::EnemyManager*> clansStanding(platform::World& world) {
    std::vector<game::EnemyManager*> clans;
    for (auto* c : world.findComponents<game::EnemyManager>(true))
        if (!c->vanquished) clans.push_back(c);
    return clans;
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

bool labelSays(const Ref<platform::Label>& label, const char* text) {
    return label && label->object().activeInHierarchy() && label->text == text;
}

} // namespace

bool Autoplayer::outOfTime(const platform::World& world) const {
    return world.clock().time() >= limitSeconds_;
}

std::string Autoplayer::stuckLine(const platform::World& world) const {
    const int step = tutorialStep_ < 0 ? 0 : tutorialStep_;
    std::string where = step < game::TutorialController::kFinished
                            ? "tutorial step " + std::to_string(step + 1) + " of 8 (" + kStepGoals[step] + ")"
                            : "the tutorial done, " + std::to_string(clansBeaten_) + " clans beaten";
    return "autoplay: no victory after " + clock(world.clock().time()) + " of game time; stuck at " + where +
           ", trying to " + (goalText_.empty() ? "start" : goalText_);
}

void Autoplayer::noteProgress(platform::World& world) {
    const double now = world.clock().time();
    if (game::TutorialController::instance) {
        const int step = visibleStep();
        if (tutorialStep_ >= 0)
            for (int s = tutorialStep_; s < step; ++s)
                std::printf("autoplay: %s tutorial step %d of 8 done (%s)\n", clock(now).c_str(), s + 1,
                            kStepGoals[s]);
        tutorialStep_ = step;
    }
    for (auto* clan : world.findComponents<game::EnemyManager>(true)) {
        if (!clan->vanquished || std::find(beaten_.begin(), beaten_.end(), &clan->object()) != beaten_.end())
            continue;
        beaten_.push_back(&clan->object());
        std::printf("autoplay: %s clan %s beaten (%d so far)\n", clock(now).c_str(),
                    clan->object().name().c_str(), int(beaten_.size()));
    }
    clansBeaten_ = int(beaten_.size());
    auto* panel = game::CombatPanelCTRL::instance.get();
    if (!won_ && panel &&
        (labelSays(panel->titletext, "YOU WIN") || labelSays(panel->upgradetext, "YOU WIN"))) {
        won_ = true;
        std::printf("autoplay: %s every clan beaten: victory\n", clock(now).c_str());
    }
    std::fflush(stdout);
}

void Autoplayer::sample(platform::World& world) {
    const double now = world.clock().time();
    if (now < nextSample_) return;
    nextSample_ = now + 5.0;
    ReportSample s;
    s.time = now;
    if (auto* player = game::PLayerMoveCtrl::instance.get()) {
        s.wood = player->woodpool();
        s.gold = player->goldpool();
        s.food = player->foodpool();
    }
    if (auto* barracks = game::Baracking::instance.get()) s.troops = int(barracks->troops.size());
    for (auto* plot : world.findComponents<game::LandPiece>(true))
        if (plot->unlocked) ++s.plotsOpen;
    s.clansLeft = int(clansStanding(world).size());
    s.tutorialStep = tutorialStep_ < 0 ? 0 : tutorialStep_;
    samples_.push_back(s);
}

Autoplayer::Goal Autoplayer::choose(platform::World& world) {
    Goal g;
    auto* player = game::PLayerMoveCtrl::instance.get();
    if (!player) {
        g.what = "wait for the game";
        g.stand = true;
        return g;
    }
    const Vec3 at = player->transform().position();
    const float wood = player->woodpool(), gold = player->goldpool(), food = player->foodpool();

    auto gather = [&](bool kind) {
        Goal x;
        x.stand = true;
        x.reach = 1.0f;
        if (auto* p = nearestPoint(world, at, kind, avoidedPoints())) {
            x.what = std::string("gather ") + (kind ? "food at " : "wood at ") + p->object().name();
            x.target = p->transform().position();
            x.point = &p->object();
            x.food = kind;
        } else {
            x.what = std::string("find ") + (kind ? "food" : "wood");
            x.target = at;
        }
        return x;
    };
    auto standIn = [&](platform::Component& c, const std::string& what) {
        Goal x;
        x.what = what;
        x.target = c.transform().position();
        x.reach = 0.6f;
        x.stand = true;
        return x;
    };
    auto shop = [&]() -> game::Shoppable* {
        for (auto* s : world.findComponents<game::Shoppable>())
            if (s->unlocked) return s;
        return nullptr;
    };
    auto trade = [&](float woodNeeded) {
        game::Shoppable* s = shop();
        if (!s || wood < woodNeeded) return gather(false);
        Goal x = standIn(*s, "trade wood for gold");
        x.click = s->total;
        return x;
    };
    auto build = [&](game::Buildable* site, const std::string& what) {
        if (!site) return gather(false);
        if (wood < std::min(site->costremaining(), 100.0f)) return gather(false);
        return standIn(*site, what);
    };
    auto buyTroops = [&]() {
        auto* barracks = game::Baracking::instance.get();
        if (!barracks || !barracks->unlocked)
            return build(unbuilt<game::Baracking>(world), "build the barracks");
        if (food < barracks->singletroopcost() || now_ < greyUntil_) return gather(true);
        Goal x = standIn(*barracks, "buy troops");
        x.click = barracks->total;
        return x;
    };
    auto buyPlot = [&](game::LandPiece* plot) {
        const float price = plot->costremaining();
        if (gold < price) return trade(std::max(10.0f, (price - gold) * 10.0f));
        Goal x = standIn(*plot, "buy the plot " + plot->object().name());
        return x;
    };

    // A clan: its plot bought first, then an army a little stronger than what
    // it has left, then the march onto its tower or units.
    auto attack = [&](game::EnemyManager& clan) {
        auto* plot = clan.object().getComponentInParent<game::LandPiece>();
        if (plot && !plot->unlocked) return buyPlot(plot);
        const ClanView view = lookAt(clan, at);
        auto* barracks = game::Baracking::instance.get();
        const int troops = barracks ? int(barracks->troops.size()) : 0;
        if (troops < view.strength + kSpareTroops || !view.hasTarget) return buyTroops();
        Goal x;
        x.what = "attack the clan " + clan.object().name();
        x.target = view.target;
        x.reach = 0.3f;
        return x;
    };

    auto* tutorial = game::TutorialController::instance.get();
    switch (tutorialStep_) {
    case 0:
        return gather(false);
    case 1:
        return build(unbuilt<game::Shoppable>(world), "build the shop");
    case 2:
        return trade(40);
    case 3: {
        game::LandPiece* plot =
            tutorial && tutorial->firstland ? tutorial->firstland->getComponent<game::LandPiece>() : nullptr;
        if (plot && !plot->unlocked) return buyPlot(plot);
        break;
    }
    case 4:
        return gather(true);
    case 5:
        return build(unbuilt<game::Baracking>(world), "build the barracks");
    case 6:
        return buyTroops();
    case 7:
        if (tutorial && tutorial->tutenenmy && !tutorial->tutenenmy->vanquished)
            return attack(*tutorial->tutenenmy);
        break;
    default:
        break;
    }

    // Past the opening: the weakest clan whose plot is in sight, then whatever is short.
    game::EnemyManager* weakest = nullptr;
    int weakestStrength = 0;
    for (auto* clan : clansStanding(world)) {
        auto* plot = clan->object().getComponentInParent<game::LandPiece>();
        if (plot && !plot->object().activeInHierarchy()) continue;
        const int strength = lookAt(*clan, at).strength;
        if (!weakest || strength < weakestStrength) weakest = clan, weakestStrength = strength;
    }
    if (weakest) return attack(*weakest);
    return gather(wood > food);
}

void Autoplayer::release(platform::World& world) {
    if (!pressed_) return;
    world.system<platform::InputSystem>().queue(
        platform::InputEvent::pointer(platform::InputEventType::PointerUp, pressPoint_));
    pressed_ = false;
}

bool Autoplayer::clickButton(platform::World& world, const Ref<platform::Button>& button) {
    auto* b = button.get();
    if (!b || !b->object().activeInHierarchy() || !b->interactable || clickCooldown_ > 0) return false;
    Vec2 point;
    if (!platform::screenCenterOf(*b, point) || platform::controlAt(world, point) != b) return false;
    auto& input = world.system<platform::InputSystem>();
    input.queue(platform::InputEvent::pointer(platform::InputEventType::PointerDown, point));
    input.queue(platform::InputEvent::pointer(platform::InputEventType::PointerUp, point));
    clickCooldown_ = kFramesBetweenClicks;
    return true;
}

void Autoplayer::walk(platform::World& world, const Goal& goal) {
    auto* player = game::PLayerMoveCtrl::instance.get();
    platform::Object* cameraObject = game::mainCameraObject();
    auto* camera = cameraObject ? cameraObject->getComponent<platform::Camera>() : nullptr;
    if (!player || !camera) return;
    const Vec3 at = player->transform().position();
    Vec3 toward = goal.target - at;
    toward.y = 0;
    const float distance = std::hypot(toward.x, toward.z);
    if (distance < goal.reach) {
        if (goal.stand) release(world);
        return;
    }
    toward /= distance;
    // The screen direction of the walk: where a step that way lands on screen.
    const Vec3 a = camera->worldToScreenPoint(at);
    const Vec3 b = camera->worldToScreenPoint(at + toward);
    Vec2 onScreen{b.x - a.x, b.y - a.y};
    const float len = std::hypot(onScreen.x, onScreen.y);
    if (len < 1e-4f) return;
    onScreen /= len;
    const float w = float(platform::Screen::width()), h = float(platform::Screen::height());
    auto& input = world.system<platform::InputSystem>();
    if (!pressed_) {
        // Press where no control would take it.
        const Vec2 candidates[] = {{w * 0.5f, h * 0.35f}, {w * 0.5f, h * 0.2f}, {w * 0.5f, h * 0.6f}};
        for (Vec2 c : candidates)
            if (!platform::controlAt(world, c)) {
                pressPoint_ = c;
                input.queue(platform::InputEvent::pointer(platform::InputEventType::PointerDown, c));
                pressed_ = true;
                return;
            }
        return;
    }
    const float reachOnScreen = 0.12f * std::min(w, h);
    input.queue(platform::InputEvent::pointer(platform::InputEventType::PointerMove,
                                              pressPoint_ + onScreen * reachOnScreen));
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

void Autoplayer::beforeFrame(platform::World& world) {
    now_ = world.clock().time();
    if (clickCooldown_ > 0) --clickCooldown_;
    noteProgress(world);
    sample(world);
    if (won_) {
        release(world);
        return;
    }
    // Screens in the way come first: the consent flow, a defeat or message panel.
    if (auto* proceed = world.find(kConsentProceed)) {
        if (proceed->activeInHierarchy()) {
            release(world);
            if (auto* b = proceed->getComponent<platform::Button>()) clickButton(world, b);
            goalText_ = "accept the consent flow";
            return;
        }
    }
    if (auto* panel = game::CombatPanelCTRL::instance.get()) {
        if (panel->upgradebutton && panel->upgradebutton->object().activeInHierarchy()) {
            release(world);
            clickButton(world, panel->upgradebutton);
            goalText_ = "close the panel";
            return;
        }
    }
    const Goal goal = choose(world);
    goalText_ = goal.what;
    watchProgress(world, goal);
    auto* player = game::PLayerMoveCtrl::instance.get();
    const bool there = player && flatDistance(player->transform().position(), goal.target) < goal.reach;
    if (stepOut_) {
        // A panel opens as the player walks in: out a few steps, then back.
        Goal out = goal;
        out.target = goal.target + Vec3{0, 0, -4};
        out.stand = true;
        if (player && flatDistance(player->transform().position(), out.target) < out.reach) stepOut_ = false;
        walk(world, out);
        return;
    }
    if (there && goal.click) {
        release(world);
        const bool panelShown = goal.click->object().activeInHierarchy();
        waitedForPanel_ = panelShown ? 0 : waitedForPanel_ + 1;
        if (waitedForPanel_ > kFramesBeforeSteppingOut) {
            waitedForPanel_ = 0;
            stepOut_ = true;
        }
        // A button that stays grey says the price is not met: come back later.
        waitedForButton_ = panelShown && !goal.click->interactable ? waitedForButton_ + 1 : 0;
        if (waitedForButton_ > kFramesBeforeSteppingOut) {
            waitedForButton_ = 0;
            greyUntil_ = now_ + kSecondsAvoided;
        }
        if (!pressed_) clickButton(world, goal.click);
        return;
    }
    walk(world, goal);
}

} // namespace app
