#pragma once
// The building tests' world with what land plots report to: the analytics
// reporter, a tutorial that counts the plots it is told of, and a data
// directory of the test's own for the service event log.
#include <filesystem>
#include <string>
#include <vector>

#include "buildings_fixture.h"
#include "game/buildings/landpiece.h"
#include "game/progression/analytics.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/services/service_event_log.h"

namespace buildings_test {

class CountingTutorial : public game::TutorialController {
public:
    std::vector<game::LandPiece*> lands;
    void landunlock(game::LandPiece* land) override { lands.push_back(land); }
};

class LandWorld : public BuildingsWorld {
protected:
    game::Analytics* analytics = nullptr;
    CountingTutorial* tutorial = nullptr;

    void SetUp() override {
        BuildingsWorld::SetUp();
        auto dir = std::filesystem::path(::testing::TempDir()) /
                   ("land_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        platform::setDataDirectory(dir.string());
        platform::ServiceEventLog::close();
    }
    void TearDown() override {
        BuildingsWorld::TearDown();
        game::TutorialController::instance = nullptr;
        platform::ServiceEventLog::close();
    }

    // The reporter and the tutorial, to add inside a load().
    void addReporters(platform::World& w) {
        analytics = w.createObject("Analytics")->addComponent<game::Analytics>();
        tutorial = w.createObject("Tutorial")->addComponent<CountingTutorial>();
        game::TutorialController::instance = tutorial;
    }

    // A plot "Plot<index>" with a fence to remove, inactive content to show and its price label.
    game::LandPiece* makePlot(platform::World& w, float cost, float drainrate, int landindex) {
        auto* o = w.createObject("Plot" + std::to_string(landindex));
        auto* plot = o->addComponent<game::LandPiece>();
        plot->costofUnlock = cost;
        plot->drainrate = drainrate;
        plot->landindex = landindex;
        plot->tobedisabled = {w.createObject("Fence", &o->transform())};
        auto* content = w.createObject("Content", &o->transform());
        content->setActive(false);
        plot->tobeenabled = {content};
        plot->unlockremaining = makeLabel(w, "Price", &o->transform());
        return plot;
    }

    // The publisher analytics lines written since the last clear.
    static std::vector<std::string> reports() {
        std::vector<std::string> out;
        for (auto& line : platform::Console::capturedTexts(platform::LogLevel::Info))
            if (line.rfind("publisher analytics: ", 0) == 0) out.push_back(line.substr(21));
        return out;
    }
    void setGold(float gold) { store().setFloat("GOLD", gold); }
};

} // namespace buildings_test
