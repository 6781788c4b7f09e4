#pragma once
// A fresh World, the fixture components, and the console captured quietly;
// TemplateTest adds the fixture templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_components.h"
#include "platform/assets/template_library.h"
#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "tests/support/fresh_process.h"

namespace fixtures {

class AssetTest : public test_support::ProcessTest {
protected:
    void SetUp() override {
        registerFixtureComponents();
        Lifecycle::reset();
    }
    std::vector<std::string> errors() const { return Console::capturedTexts(LogLevel::Error); }
    std::vector<std::string> warnings() const { return Console::capturedTexts(LogLevel::Warning); }
    static std::string fixtureDir() { return ASSET_FIXTURES; }

    World world;
};

// The same, with the fixture templates as the resource provider.
class TemplateTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        templates.addDirectory(fixtureDir() + "/templates", "templates");
        Resources::setProvider(&templates);
    }
    void TearDown() override {
        Resources::setProvider(nullptr);
        AssetTest::TearDown();
    }
    TemplateLibrary templates;
};

} // namespace fixtures
