#pragma once
// GoalLine: once the tutorial is over, a line at the top of the screen keeps
// naming the next thing to do (see goalchoice.h), with a beacon standing over
// it in the world. It stays hidden while the tutorial runs, while the
// tutorial's closing line shows, and when nothing is left to do.
#include "game/progression/goalchoice.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {
class Object;
class Label;
} // namespace platform

namespace game {

class GoalLine : public platform::Behaviour {
public:
    // Scene values.
    platform::Ref<platform::Object> line;   // the banner, shown with a goal
    platform::Ref<platform::Label> text;    // its words
    platform::Ref<platform::Object> beacon; // stands over the goal
    int refreshFrames = 10;                 // frames between two choices

    void visitFields(platform::FieldVisitor& v) override;
    void update() override;

    // Chooses again now and shows the result.
    void refresh();
    const Goal& goal() const { return goal_; }

private:
    Goal goal_;
    int framesToRefresh_ = 0;
};

} // namespace game
