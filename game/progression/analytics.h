#pragma once
// Analytics: reports the game's progress to the publisher's analytics kit. A
// level is won each time the player opens a land plot during play, an attempt
// is lost each time a battle is lost. Both counters live in the store (no
// cache) and carry on across restarts; the game-wide reset leaves them alone.
#include <string_view>

#include "game/common/levelreport.h"
#include "platform/core/component.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace game {

inline constexpr std::string_view kAnalyticsLevelKey = "ANALYTICS_LEVEL_NUM";
inline constexpr std::string_view kAnalyticsAttemptKey = "ANALYTICS_ATTEMPT_NUM";

class Analytics : public platform::Behaviour, public LevelReport {
public:
    // The single reporter; set before its first frame, absent once it is destroyed.
    static inline platform::ProcessInstance<platform::Ref<Analytics>> instance;

    Analytics();

    // The level now being played and the attempt at it, both from 1.
    int levelnumber() const;
    void setlevelnumber(int value);
    int attemptnumber() const;
    void setattemptnumber(int value);

    // The current level is won: reports it with its attempt, then moves to
    // the next level at attempt 1.
    void levelwin() override;
    // The current attempt is lost: reports it, then counts the next attempt.
    void levelfailed() override;

    // Sets `instance` and reports game start.
    void start() override;
    void onDestroy() override;
};

} // namespace game
