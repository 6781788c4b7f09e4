/*
 * Keeps no copy of a switch: each call goes to the current store, so a change made anywhere shows
 * at the next read.
 */
#include "game/progression/playersettings.h"

#include "platform/store/store.h"

namespace game {

bool switchOn(std::string_view key) {
    return platform::KeyValueStore::current().getInt(key, 1) != 0;
}

void setSwitch(std::string_view key, bool on) {
    platform::KeyValueStore::current().setInt(key, on ? 1 : 0);
}

void createMissingSwitches() {
    auto& store = platform::KeyValueStore::current();
    for (std::string_view key : kPlayerSwitchKeys)
        if (!store.has(key)) store.setInt(key, 1);
}

} // namespace game
