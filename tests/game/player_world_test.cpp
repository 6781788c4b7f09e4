// Small world objects: grazing animals, flying coins, rising labels, breakable pieces.
#include "tests/game/player_fixture.h"

#include "game/player/animalbehaviour.h"
#include "game/player/coincollectible.h"
#include "game/player/disuppear.h"
#include "game/player/piecemanager.h"
#include "platform/animation/animator.h"

using namespace platform;
using namespace game;
using game::testing::PlayerWorld;

namespace {

// Builds each small object in code, steps the world and checks where the object is, how it looks
// or whether it still exists. frames() advances in 0.02 s steps; tests that depend on another step
// length call world.runFrame directly. Objects that remove themselves are watched through a Ref,
// which turns false once they are destroyed.
class WorldObjectsTest : public PlayerWorld {
  protected:
    AnimalBehaviour* makeAnimal(Vec3 at) {
        World::ConstructionScope scope(world);
        Object* o = world.createObject("Sheep");
        o->transform().setPosition(at);
        auto* rb = o->addComponent<Rigidbody>();
        // A kinematic body without gravity is not pushed by forces, so the position checks see
        // only the moves made by the animal's own code.
        rb->isKinematic = true;
        rb->useGravity = false;
        o->addComponent<SphereCollider>();
        auto* a = o->addComponent<AnimalBehaviour>();
        a->anim = o->addComponent<Animator>();
        return a;
    }
};

TEST_F(WorldObjectsTest, AnimalGrazesThenWalksToItsTarget) {
    AnimalBehaviour* animal = makeAnimal({4, 0, 4});
    frames(1);
    EXPECT_EQ(animal->initpos, Vec3(4, 0, 4));
    EXPECT_LE(distance(animal->grazepos, animal->initpos), animal->grazingradius + 1e-4f);
    EXPECT_EQ(animal->grazepos.y, 0);
    // Copied because arriving replaces grazepos, and that change is how the loop below notices the
    // arrival.
    Vec3 target = animal->grazepos;
    frames(200); // 4 s of the 5 s pause
    EXPECT_EQ(animal->transform().position(), Vec3(4, 0, 4));
    int walked = 0;
    while (animal->grazepos == target && walked < 60 * 50 * 7) { // 7 s: any target within 5 units at 1 unit/s
        frames(1);
        ++walked;
    }
    ASSERT_NE(animal->grazepos, target); // arrived and chose the next one
    // Arrival counts within 0.1 units; the extra 0.02 is one frame's walk at 1 unit/s.
    EXPECT_LT(distance(animal->transform().position(), target), 0.1f + 0.02f);
    EXPECT_EQ(animal->gt, 0);
}

TEST_F(WorldObjectsTest, AHitAnimalFreezesForOneSecondAndStartsAFullPause) {
    AnimalBehaviour* animal = makeAnimal({0, 0, 10});
    // Two seconds into the pause, so the check that gt is 0 after the hit shows a real reset.
    frames(100);
    Vec3 target = animal->grazepos;
    animal->gethit({0, 0, 1});
    EXPECT_EQ(animal->anim->speed, 0);
    EXPECT_EQ(animal->gt, 0);
    EXPECT_FLOAT_EQ(animal->stun, 1);
    EXPECT_NE(animal->grazepos, target);
    // 49 frames are 0.98 s, still inside the freeze; two more make 1.02 s.
    frames(49);
    EXPECT_EQ(animal->anim->speed, 0);
    frames(2); // 1 s of 0.02 s frames, give or take the float sum
    EXPECT_EQ(animal->anim->speed, 1);
}

TEST_F(WorldObjectsTest, AnAnimalThatDriftedInHeightNeverArrives) {
    AnimalBehaviour* animal = makeAnimal({0, 0, 0});
    animal->grazetime = 0;
    frames(1);
    // The horizontal gap of 0.05 would count as arrived, but the height difference is part of the
    // distance. Walking never changes the animal's height, so the gap stays at 0.5 or more.
    animal->grazepos = {0.05f, 0.5f, 0}; // a target 0.5 above the ground
    frames(100);
    EXPECT_EQ(animal->grazepos, Vec3(0.05f, 0.5f, 0)); // never counted as arrived
    EXPECT_NEAR(animal->transform().position().y, 0, 1e-5);
}

TEST_F(WorldObjectsTest, CoinClosesTheRateShareOfTheGapAndVanishesNearItsTarget) {
    Object* target = world.createObject("Target");
    target->transform().setPosition({0, 0, 0});
    Object* coinObject = world.createObject("Coin");
    coinObject->transform().setPosition({0, 1, 20});
    auto* coin = coinObject->addComponent<coincollectible>();
    coin->follow = target;
    coin->rotfollow = target;
    Ref<Object> alive = coinObject;
    world.runFrame(1.0f / 60);
    // One frame closes 1/60 of the gap: 20 becomes about 19.67.
    EXPECT_NEAR(coinObject->transform().position().z, 20 * (1 - 1.0f / 60), 1e-4);
    int frameCount = 1;
    while (alive && frameCount < 1000) {
        world.runFrame(1.0f / 60);
        ++frameCount;
    }
    EXPECT_FALSE(alive);
    // 20 × (59/60)^n < 1 first at n = 179.
    EXPECT_EQ(frameCount, 179);
}

TEST_F(WorldObjectsTest, RisingLabelFadesOverItsLifeAndGoesTheFrameAfter) {
    Object* o = world.createObject("Rise");
    o->transform().setPosition({1, 2, 3});
    Object* text = world.createObject("Text", &o->transform());
    Object* icon = world.createObject("Icon", &o->transform());
    auto* rise = o->addComponent<disuppear>();
    rise->col = text->addComponent<Label>();
    rise->imcol = icon->addComponent<Image>();
    rise->col->color = {0.2f, 0.3f, 0.4f, 1};
    Ref<Object> alive = o;
    // Steps of 0.25 add up without rounding error, so the age below reaches exactly 1 and tests
    // the boundary itself.
    world.runFrame(0.25f);
    world.runFrame(0.25f); // 0.5 s
    EXPECT_NEAR(rise->col->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(rise->imcol->color.a, 0.5f, 1e-4);
    // Fading changes the alpha alone, so the colour is compared exactly.
    EXPECT_EQ(rise->col->color.r, 0.2f);
    EXPECT_NEAR(o->transform().position().y, 2.5f, 1e-4);
    world.runFrame(0.25f);
    world.runFrame(0.25f); // exactly 1 s: not yet past its life
    EXPECT_TRUE(alive);
    world.runFrame(0.25f);
    EXPECT_FALSE(alive);
}

TEST_F(WorldObjectsTest, BrokenPiecesFallAfterTheWaitAndOnlyWithPieces) {
    Object* tower = world.createObject("Tower");
    std::vector<Rigidbody*> pieces;
    for (int i = 0; i < 3; ++i) {
        Object* p = world.createObject("Piece", &tower->transform());
        auto* rb = p->addComponent<Rigidbody>();
        rb->isKinematic = true;
        pieces.push_back(rb);
    }
    // Added after the pieces, because it has already gathered their bodies by the next line,
    // before a frame has run.
    auto* breaker = tower->addComponent<piecemanager>();
    ASSERT_EQ(breaker->rigidbodies.size(), 3u);
    breaker->breakparts(0.5f);
    EXPECT_TRUE(breaker->scattered);
    // 20 frames are 0.4 s, short of the 0.5 s wait; six more reach 0.52 s and release the pieces.
    frames(20);
    EXPECT_TRUE(pieces[0]->isKinematic);
    frames(6);
    for (Rigidbody* rb : pieces) EXPECT_FALSE(rb->isKinematic);

    auto* empty = world.createObject("Empty")->addComponent<piecemanager>();
    empty->breakparts(0);
    // With no bodies to release, scattered stays false even though the wait is 0.
    EXPECT_FALSE(empty->scattered);
}

} // namespace
