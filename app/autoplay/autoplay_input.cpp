// The bot's hands: a drag toward its goal, a release to stand still, a click
// at a button's place on the screen, and the screens it clears first.
#include <cmath>

#include "app/autoplay/autoplayer.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/common/input.h"
#include "game/player/playermovectrl.h"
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
constexpr double kSecondsGreyTaken = 40;

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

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

// Screens in the way come first: the consent flow, a defeat or message panel.
bool Autoplayer::screensInTheWay(platform::World& world) {
    if (auto* proceed = world.find(kConsentProceed); proceed && proceed->activeInHierarchy()) {
        release(world);
        if (auto* b = proceed->getComponent<platform::Button>()) clickButton(world, b);
        goalText_ = "accept the consent flow";
        return true;
    }
    if (auto* panel = game::CombatPanelCTRL::instance.get()) {
        if (panel->upgradebutton && panel->upgradebutton->object().activeInHierarchy()) {
            release(world);
            clickButton(world, panel->upgradebutton);
            goalText_ = "close the panel";
            return true;
        }
    }
    return false;
}

// Walks to the goal; there, clicks its button when it has one.
void Autoplayer::act(platform::World& world, const Goal& goal) {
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
        useButton(world, goal);
        return;
    }
    walk(world, goal);
}

void Autoplayer::useButton(platform::World& world, const Goal& goal) {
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
        greyUntil_ = now_ + kSecondsGreyTaken;
    }
    if (!pressed_) clickButton(world, goal.click);
}

} // namespace app
