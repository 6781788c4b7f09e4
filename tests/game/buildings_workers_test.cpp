// Worker stations: walking speed, facing and stopping distances, the "chop",
// "run" and "stop" parameters, yielding a point the player harvests, the
// worker yield of each chop and the food station's cycle of cutting places.
#include <cmath>
#include <memory>
#include <string>

#include "buildings_fixture.h"
#include "game/buildings/farmspawndetector.h"
#include "game/buildings/treespawndetector.h"
#include "game/buildings/upgradecenter.h"
#include "game/combat/register.h"
#include "game/player/register.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/animator_controller.h"

using namespace buildings_test;
using platform::Vec3;

namespace {

constexpr float kFrame = 0.1f;

// "chop" switches Idle and Chop (a 1.4 s loop carrying `chopping`); "run" and
// "stop" lead nowhere, so each fired trigger stays set until the test counts it.
std::shared_ptr<const platform::AnimatorController> workerController() {
    auto c = std::make_shared<platform::AnimatorController>();
    c->name = "TestWorker";
    platform::AnimatorState idle, chop;
    idle.name = "Idle";
    chop.name = "Chop";
    chop.length = 1.4f;
    chop.loop = true;
    chop.behaviours = {"chopping"};
    c->addParameter("chop", platform::AnimatorParameterType::Bool)
        .addParameter("run", platform::AnimatorParameterType::Trigger)
        .addParameter("stop", platform::AnimatorParameterType::Trigger)
        .addState(idle)
        .addState(chop)
        .addTransition("Idle", "Chop", {{"chop", platform::ConditionMode::If}})
        .addTransition("Chop", "Idle", {{"chop", platform::ConditionMode::IfNot}});
    c->finish();
    return c;
}

class WorkerTest : public BuildingsWorld {
protected:
    game::UpgradeCenter* upgrades = nullptr;
    game::WorkerStation* station = nullptr;
    game::TreeSpawnDetector* wood = nullptr;
    game::FarmSpawnDetector* farm = nullptr;
    platform::Object* worker = nullptr;
    int runs = 0, stops = 0;

    void SetUp() override {
        BuildingsWorld::SetUp();
        game::registerPlayerComponents();
        game::registerCombatComponents();
    }

    platform::Object* place(platform::World& w, const std::string& name, Vec3 at, float yaw = 0) {
        auto* o = w.createObject(name);
        o->transform().setPosition(at);
        o->transform().setEulerAngles({0, yaw, 0});
        return o;
    }
    // The worker figure at the origin with its animator; the upgrade centre the player reads.
    void addWorker(platform::World& w, game::WorkerStation& s) {
        upgrades = w.createObject("Upgrades")->addComponent<game::UpgradeCenter>();
        player->UpgradeRef = upgrades;
        worker = w.createObject("Worker", &s.transform());
        worker->addComponent<platform::Animator>()->setController(workerController());
        s.simpletroop = worker;
    }
    // Rest at the origin facing +x, cutting place 3 units north facing 90°.
    void loadWood() {
        load([&](platform::World& w) {
            wood = w.createObject("WoodStation")->addComponent<game::TreeSpawnDetector>();
            addWorker(w, *wood);
            wood->restpos = place(w, "Rest", {0, 0, 0}, 90);
            wood->cutpos = place(w, "Cut", {0, 0, 3}, 180);
        });
        station = wood;
    }
    // Rest at the origin, three cutting places east.
    void loadFarm() {
        load([&](platform::World& w) {
            farm = w.createObject("FoodStation")->addComponent<game::FarmSpawnDetector>();
            addWorker(w, *farm);
            farm->restpos = place(w, "Rest", {0, 0, 0});
            farm->detector = w.createObject("Detector", &farm->transform());
            for (int i = 0; i < 3; ++i)
                farm->cutpos.push_back(place(w, "Cut" + std::to_string(i), {3.0f + 2 * i, 0, 0}));
        });
        station = farm;
    }
    game::ResourcePoint* makePoint(bool food, Vec3 at = {0, 0, 3}) {
        auto* o = world->createObject(food ? "Bush" : "Tree");
        o->transform().setPosition(at);
        auto* point = o->addComponent<game::ResourcePoint>();
        point->resourcetypeFood = food;
        point->totalresource = 10;
        o->addComponent<platform::SphereCollider>()->isTrigger = true;
        world->runFrame(kFrame); // its start-up fills the stock
        return point;
    }
    // Frames of 0.1 s, counting each fired "run" and "stop".
    void frames(int n) {
        auto* anim = station->simpleanim.get();
        for (int i = 0; i < n; ++i) {
            world->runFrame(kFrame);
            if (anim->getTrigger("run")) ++runs, anim->resetTrigger("run");
            if (anim->getTrigger("stop")) ++stops, anim->resetTrigger("stop");
        }
    }
    Vec3 workerAt() const { return worker->transform().position(); }
    bool chop() const { return station->simpleanim->getBool("chop"); }
};

TEST_F(WorkerTest, WorkersWalkOneUnitASecondAndStopWithinTheirDistance) {
    struct Case {
        const char* what;
        bool farmStation, back;
        float startDistance;
        bool moves;
    };
    const Case cases[] = {
        {"wood, to the cutting place, just outside sqrt(0.001)", false, false, 0.0320f, true},
        {"wood, to the cutting place, just inside", false, false, 0.0312f, false},
        {"wood, back to rest, just inside", false, true, 0.0312f, false},
        {"food, to the cutting place, outside 0.5", true, false, 0.51f, true},
        {"food, to the cutting place, inside 0.5", true, false, 0.49f, false},
        {"food, back to rest, outside 0.05", true, true, 0.051f, true},
        {"food, back to rest, inside 0.05", true, true, 0.049f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().removeAll();
        c.farmStation ? loadFarm() : loadWood();
        platform::Object* target =
            c.back ? station->restpos.get() : (c.farmStation ? farm->detector.get() : wood->cutpos.get());
        const Vec3 goal = target->transform().position();
        // Start on the line from the far side (south-west), `startDistance` short of the goal.
        const Vec3 from = goal - glm::normalize(Vec3(1, 0, 1)) * c.startDistance;
        worker->transform().setPosition(from);
        EXPECT_EQ(station->moveworker(c.back), c.moves);
        EXPECT_EQ(workerAt() != from, c.moves);
    }

    // 1 unit a second: ten frames of 0.1 s from 3 units away leave 2.
    store().removeAll();
    loadWood();
    station->startcollecting(makePoint(false));
    frames(10);
    EXPECT_NEAR(workerAt().z, 1.0f, 1e-4f);
}

TEST_F(WorkerTest, TheWoodWorkerTakesThePlacesRotationTheFoodWorkerFacesWhereItGoes) {
    loadWood();
    station->moveworker(false);
    EXPECT_NEAR(worker->transform().eulerAngles().y, 180, 1e-3f);
    station->moveworker(true); // already at rest: turned all the same
    EXPECT_NEAR(worker->transform().eulerAngles().y, 90, 1e-3f);

    store().removeAll();
    loadFarm(); // the detector stands on Cut0, 3 units east and 1 up
    farm->detector->transform().setPosition({3, 1, 0});
    station->moveworker(false);
    EXPECT_NEAR(glm::dot(worker->transform().forward(), Vec3(1, 0, 0)), 1, 1e-4f) << "horizontal, not tilted";
}

TEST_F(WorkerTest, TheWorkerYieldsToThePlayerWithOneRunAndOneStop) {
    loadWood();
    game::ResourcePoint* tree = makePoint(false);
    station->startcollecting(tree);
    frames(40); // 3 units at 1 unit a second
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(chop());
    EXPECT_NEAR(glm::distance(workerAt(), Vec3(0, 0, 3)), 0, 0.0316f);

    player->resource = tree; // the player chops the same tree
    frames(1);
    EXPECT_FALSE(chop());
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(station->workermovingbackward);
    EXPECT_FALSE(station->workermovingforward);
    frames(40);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(stops, 2);
    EXPECT_NEAR(glm::length(workerAt()), 0, 0.0316f);
    // Yielding is not collecting's end: a chop that still comes keeps gathering.
    EXPECT_EQ(station->resource.get(), tree);
    const float stock = tree->availableresource;
    station->OnHit();
    EXPECT_FLOAT_EQ(tree->availableresource, stock - 1);

    player->resource = nullptr; // the player walks off: back to work
    frames(1);
    EXPECT_TRUE(chop());
    EXPECT_EQ(runs, 3);
}

TEST_F(WorkerTest, EachChopTakesTheWorkerYieldAndAGonePointEndsCollecting) {
    struct Case {
        const char* what;
        bool food;
        const char* levelKey;
        int level;
        float taken;
    };
    const Case cases[] = {
        {"wood tool at index 2 (level 3)", false, "WOODCHOPINDEX", 2, 3},
        {"food tool at index 1", true, "FOODGATHERINDEX", 1, 2},
        {"the other tool does not count", true, "WOODCHOPINDEX", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().removeAll();
        store().setInt(c.levelKey, c.level);
        loadFarm();
        game::ResourcePoint* point = makePoint(c.food);
        station->startcollecting(point);
        station->startcollecting(point); // entered again: still one subscription
        EXPECT_EQ(station->OnHit.size(), 1u);
        station->OnHit();
        EXPECT_FLOAT_EQ(point->availableresource, 10 - c.taken);
        EXPECT_FLOAT_EQ(store().getFloat(c.food ? "FOOD" : "WOOD", -1), c.taken);
    }

    // The chop animation's strike runs the chops: one per 1.4 s loop, at 3/7.
    store().removeAll();
    loadWood();
    game::ResourcePoint* tree = makePoint(false, {0, 0, 0});
    station->startcollecting(tree);
    wood->cutpos->transform().setPosition({0, 0, 0}); // already there
    frames(1);                                        // Idle -> Chop
    frames(5);                                        // 0.5 s into the loop: before the strike at 0.6 s
    EXPECT_FLOAT_EQ(tree->availableresource, 10);
    frames(2);
    EXPECT_FLOAT_EQ(tree->availableresource, 9);
    frames(14); // the next loop's strike
    EXPECT_FLOAT_EQ(tree->availableresource, 8);

    // Used up and removed: the next chop ends collecting instead of gathering.
    world->destroy(&tree->object());
    frames(1);
    station->OnHit();
    EXPECT_FALSE(station->resource);
    EXPECT_TRUE(station->OnHit.empty());
    EXPECT_FALSE(chop());
    EXPECT_FLOAT_EQ(store().getFloat("WOOD", -1), 2);
}

TEST_F(WorkerTest, TheDetectorVisitsTheCuttingPlacesInTurn) {
    loadFarm();
    std::vector<int> visited{farm->positionindex};
    EXPECT_EQ(farm->detector->transform().position(), farm->cutpos[0]->transform().position());
    for (int i = 0; i < 3; ++i) {
        station->startcollecting(makePoint(true));
        station->endcollecting();
        visited.push_back(farm->positionindex);
        EXPECT_EQ(farm->detector->transform().position(),
                  farm->cutpos[std::size_t(farm->positionindex)]->transform().position());
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(WorkerTest, TheVolumeStartsAndEndsCollectingForResourcePointsOnly) {
    loadWood();
    game::ResourcePoint* tree = makePoint(false);
    auto* rock = world->createObject("Rock")->addComponent<platform::SphereCollider>();
    station->onTriggerEnter(*rock);
    EXPECT_FALSE(station->resource);
    station->onTriggerEnter(*tree->object().getComponent<platform::SphereCollider>());
    EXPECT_EQ(station->resource.get(), tree);
    EXPECT_TRUE(chop());
    station->onTriggerExit(*rock);
    EXPECT_EQ(station->resource.get(), tree);
    station->onTriggerExit(*tree->object().getComponent<platform::SphereCollider>());
    EXPECT_FALSE(station->resource);
    EXPECT_TRUE(station->OnHit.empty());
}

} // namespace
