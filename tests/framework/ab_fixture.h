#pragma once
// An A/B module on its own object in a fresh World, an in-memory store and
// settings whose remote variables the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/abtest/ab_man.h"
#include "platform/core/world.h"
#include "tests/support/fresh_process.h"

namespace ab_fixtures {

// A definition of key `type` named `title`, with candidates given as (value, significance).
KestroSDK::ABKeep definition(const std::string& title, int type, bool isVolatile = false,
                             std::vector<KestroSDK::ABDisplayDefinitions> candidates = {});
KestroSDK::ABtype key(int type);

struct ABTest : test_support::ProcessTest {
    std::unique_ptr<platform::World> world;
    KestroSDK::ABMan* man = nullptr;

    void SetUp() override;
    void TearDown() override;

    // Ends the World (and the module) and starts the next one on the same store.
    void newWorld();
    // Makes the module; its values are built on first use.
    KestroSDK::ABMan& makeModule(std::vector<KestroSDK::ABKeep> entries,
                                 KestroSDK::LogLevel level = KestroSDK::LogLevel::All);
    // The server's answer for a remote variable.
    void setRemote(const std::string& name, const std::string& value);
    void setStored(const std::string& title, const std::string& value);
    std::string stored(const std::string& title) const;
    bool hasStored(const std::string& title) const;
    // The information lines (the coloured A/B lines) and the error lines written since the last clear.
    std::vector<std::string> infoLines() const;
    std::vector<std::string> errorLines() const;
    void clearLines();
};

// The text of an A/B line in the module's colour.
std::string colored(const std::string& text);

} // namespace ab_fixtures
