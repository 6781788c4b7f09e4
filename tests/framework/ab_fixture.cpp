/*
 * Supplies the A/B tests with a World, an in-memory store and remote variables placed in the
 * global settings. A test sets stored and remote values, calls makeModule(), and the module reads
 * them when its values are first used. Store and settings outlast newWorld(), which is how a test
 * plays a restart.
 */
#include "ab_fixture.h"

#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/store/store.h"

namespace ab_fixtures {

using namespace KestroSDK;
using platform::Console;

ABKeep definition(const std::string& title, int type, bool isVolatile,
                  std::vector<ABDisplayDefinitions> candidates) {
    ABKeep keep;
    keep.title = title;
    keep.ab_type = key(type);
    keep.isVolatile = isVolatile;
    keep.displayDefinitions = std::move(candidates);
    return keep;
}

ABtype key(int type) {
    return static_cast<ABtype>(type);
}

// The colour is written out here and not taken from the module, so a changed colour makes the
// tests fail.
std::string colored(const std::string& text) {
    return "<color=#22AA22>" + text + "</color>";
}

void ABTest::SetUp() {
    platform::KeyValueStore::current().openInMemory();
    platform::Settings::global().reset();
    world = std::make_unique<platform::World>();
}

void ABTest::TearDown() {
    // The World goes first, so the module no longer exists when the settings are reset.
    world.reset();
    platform::Settings::global().reset();
}

void ABTest::newWorld() {
    // Without this reset the new World would be constructed while the old one still exists. man
    // points into the old World until the next makeModule().
    world.reset();
    world = std::make_unique<platform::World>();
}

ABMan& ABTest::makeModule(std::vector<ABKeep> entries, LogLevel level) {
    man = world->createObject("AB")->addComponent<ABMan>();
    // The entries arrive after the component was added, which works because values are not built
    // before first use.
    man->AB_entries = std::move(entries);
    man->loglevel = level;
    return *man;
}

void ABTest::setRemote(const std::string& name, const std::string& value) {
    platform::Settings::global().set("services.adMediation.remoteVariables." + name,
                                     platform::SettingValue::ofString(value));
}

void ABTest::setStored(const std::string& title, const std::string& value) {
    platform::KeyValueStore::current().setString("AB_KEY_" + title, value);
}

std::string ABTest::stored(const std::string& title) const {
    // The marker tells a missing entry from one that holds empty text.
    return platform::KeyValueStore::current().getString("AB_KEY_" + title, "<absent>");
}

bool ABTest::hasStored(const std::string& title) const {
    return platform::KeyValueStore::current().has("AB_KEY_" + title);
}

std::vector<std::string> ABTest::infoLines() const {
    return Console::capturedTexts(platform::LogLevel::Info);
}

std::vector<std::string> ABTest::errorLines() const {
    return Console::capturedTexts(platform::LogLevel::Error);
}

void ABTest::clearLines() {
    Console::clearCaptured();
}

} // namespace ab_fixtures
