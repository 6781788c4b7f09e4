#include "game/progression/analytics.h"

#include "game/common/provider.h"

#include "platform/services/publisher_analytics.h"
#include "platform/store/store.h"

namespace game {

namespace {
platform::KeyValueStore& store() {
    return platform::KeyValueStore::current();
}
} // namespace

int Analytics::levelnumber() const {
    return store().getInt(kAnalyticsLevelKey, 1);
}
void Analytics::setlevelnumber(int value) {
    store().setInt(kAnalyticsLevelKey, value);
}
int Analytics::attemptnumber() const {
    return store().getInt(kAnalyticsAttemptKey, 1);
}
void Analytics::setattemptnumber(int value) {
    store().setInt(kAnalyticsAttemptKey, value);
}

Analytics::Analytics() {
    provideThrough<LevelReport>([]() -> LevelReport* { return instance.get(); });
}

void Analytics::start() {
    instance = this;
    platform::PublisherAnalytics::gameStarted();
}

void Analytics::onDestroy() {
    if (instance == this) instance = nullptr;
}

void Analytics::levelwin() {
    // The report names the level just won, not the new one.
    const int level = levelnumber();
    setlevelnumber(level + 1);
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
