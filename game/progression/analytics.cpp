/*
 * Keeps a level number and an attempt number in the store and reports wins and losses with them to
 * the publisher's analytics. Every read or write goes through a handle built on the spot from a
 * fixed key, so no copy in memory can fall out of step. A win moves the level on and puts the
 * attempt back to 1; a loss raises only the attempt.
 */
#include "game/progression/analytics.h"

#include "game/common/provider.h"

#include "platform/services/publisher_analytics.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"

namespace game {

namespace {
platform::StoredCount level() {
    return {std::string(kAnalyticsLevelKey), 1, platform::kLevelRange};
}
platform::StoredCount attempt() {
    return {std::string(kAnalyticsAttemptKey), 1, platform::kTroopRange};
}
} // namespace

int Analytics::levelnumber() const {
    return level().get();
}
void Analytics::setlevelnumber(int value) {
    level().set(value);
}
int Analytics::attemptnumber() const {
    return attempt().get();
}
void Analytics::setattemptnumber(int value) {
    attempt().set(value);
}

Analytics::Analytics() {
    // The lambda reads `instance` when it is called, so it yields null until start() has run.
    provideThrough<LevelReport>([]() -> LevelReport* { return instance.get(); });
}

void Analytics::start() {
    instance = this;
    platform::PublisherAnalytics::gameStarted();
}

void Analytics::onDestroy() {
    // The check keeps a reporter destroyed late from clearing an `instance` that another one has
    // since taken.
    if (instance == this) instance = nullptr;
}

void Analytics::levelwin() {
    // The report names the level just won, not the new one.
    const int level = levelnumber();
    setlevelnumber(level + 1);
    // Read before the reset below. From level 4, attempt 1, two losses and a win report failed (4,
    // 1), failed (4, 2) and completed (4, 3), then leave 5 and 1 stored.
    const int attempt = attemptnumber();
    platform::PublisherAnalytics::levelCompleted(level, attempt);
    setattemptnumber(1);
}

void Analytics::levelfailed() {
    // The report names the attempt just lost, not the next one.
    const int level = levelnumber();
    const int attempt = attemptnumber();
    setattemptnumber(attempt + 1);
    platform::PublisherAnalytics::levelFailed(level, attempt);
}

} // namespace game
