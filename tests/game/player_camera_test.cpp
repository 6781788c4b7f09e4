// The camera rig: drag to direction, the dead zone, release, missed rays, the follow lag.
#include "tests/game/player_fixture.h"

#include "platform/ui/camera.h"
#include "platform/ui/screen.h"

using namespace platform;
using namespace game;
using game::testing::PlayerWorld;

namespace {

// A rig 10 units above the player with a camera looking straight down and a
// flat drag surface 5 units below the camera.
class CameraRigTest : public PlayerWorld {
  protected:
    // The rig is placed before the first frame runs, because that frame is when it takes its
    // camera, drag surface, offset and facing from the scene. A test that moves the rig later
    // therefore keeps the offset of (0, 10, 0).
    void SetUp() override {
        PlayerWorld::SetUp();
        Screen::setSize(540, 960);
        build([this](PLayerMoveCtrl& p) {
            Transform& r = rig->transform();
            r.setPosition(p.transform().position() + Vec3(0, 10, 0));
            Object* cam = world.createObject("Camera", &r);
            cam->transform().setLocalEulerAngles({90, 0, 0}); // looking down
            cam->addComponent<Camera>();
            Object* surface = world.createObject("DragSurface", &r);
            surface->transform().setLocalPosition({0, -5, 0});
            surface->setLayer(layerFromName("Ignore Raycast"));
            auto* box = surface->addComponent<BoxCollider>();
            box->isTrigger = true;
            // The box is wide and thin, so drag points lie on a nearly flat sheet whose upper face
            // is 4.95 units below the camera.
            box->size = {100, 0.1f, 100};
            rig->movementAllowance = 0.5f;
        });
        frames(1);
    }

    // A press is also a held sample, while a release is no longer held; the three helpers keep
    // those flag combinations consistent.
    PointerSample press(Vec2 at) { return {true, true, false, at}; }
    PointerSample hold(Vec2 at) { return {false, true, false, at}; }
    PointerSample release(Vec2 at) { return {false, false, true, at}; }
    // Half of the 540 by 960 screen set in SetUp.
    static constexpr Vec2 kCentre{270, 480};
};

TEST_F(CameraRigTest, StartTakesCameraSurfaceOffsetAndFacing) {
    EXPECT_TRUE(rig->maincam);
    EXPECT_TRUE(rig->raycastcol);
    EXPECT_NEAR(distance(rig->offset, Vec3(0, 10, 0)), 0, 1e-5);
    EXPECT_NEAR(distance(rig->direction, player->transform().forward()), 0, 1e-5);
}

TEST_F(CameraRigTest, AHoldThatHasNotMovedDoesNotWalk) {
    rig->step(press(kCentre));
    rig->step(hold(kCentre));
    EXPECT_FALSE(rig->shouldmove);
    // The direction is cleared as well, although Start had set it to the player's facing.
    EXPECT_EQ(rig->direction, vec3::zero);
}

TEST_F(CameraRigTest, DeadZoneIsStrictAndDirectionIsFlatAndUnit) {
    rig->step(press(kCentre));
    rig->step(hold(kCentre + Vec2(150, 0)));
    ASSERT_TRUE(rig->shouldmove);
    // The expected direction comes from the rig's own two hit points, so the test does not depend
    // on how many units 150 pixels cover.
    Vec3 drag = rig->currenthitpos - rig->initialhitpos;
    drag.y = 0;
    EXPECT_NEAR(length(rig->direction), 1, 1e-5);
    EXPECT_EQ(rig->direction.y, 0);
    EXPECT_NEAR(rig->direction.x, drag.x / length(drag), 1e-5);

    // Exactly the dead zone's length does not walk.
    rig->movementAllowance = length(drag);
    // The same screen point gives the same drag length, now equal to the allowance.
    rig->step(hold(kCentre + Vec2(150, 0)));
    EXPECT_FALSE(rig->shouldmove);
}

TEST_F(CameraRigTest, ReleaseStopsAtOnceAndKeepsTheDirection) {
    rig->step(press(kCentre));
    rig->step(hold(kCentre + Vec2(0, 200)));
    ASSERT_TRUE(rig->shouldmove);
    // Copied before the release, so the comparison below sees any change the release makes.
    Vec3 facing = rig->direction;
    rig->step(release(kCentre + Vec2(0, 200)));
    EXPECT_FALSE(rig->shouldmove);
    EXPECT_EQ(rig->direction, facing);
}

TEST_F(CameraRigTest, APressThatMissesKeepsTheOlderStart) {
    rig->step(press(kCentre));
    Vec3 start = rig->initialhitpos;
    rig->step(release(kCentre));
    rig->raycastcol->transform().setLocalPosition({0, 20, 0}); // behind the camera: rays miss
    rig->step(press(kCentre + Vec2(100, 0)));
    EXPECT_EQ(rig->initialhitpos, start);
    rig->raycastcol->transform().setLocalPosition({0, -5, 0});
    // The missed press was at this same point. Had it replaced the start, the drag would be zero
    // and the player would stand still.
    rig->step(hold(kCentre + Vec2(100, 0)));
    EXPECT_TRUE(rig->shouldmove); // measured from the older start
}

TEST_F(CameraRigTest, FollowClosesAShareOfTheGapEachFrame) {
    rig->followlerprate = 0.1f;
    // The rig starts 10 units off on x; a rate of 0.1 closes 1 of them and leaves 9.
    rig->transform().setPosition(player->transform().position() + rig->offset + Vec3(10, 0, 0));
    rig->updatecamera();
    EXPECT_NEAR(rig->transform().position().x - player->transform().position().x, 9, 1e-4);
}

TEST_F(CameraRigTest, DragSurfaceStaysAlignedWithTheWorld) {
    // Turning the rig also turns the surface below it, and a step with an empty sample has to undo
    // that.
    rig->transform().setEulerAngles({0, 45, 0});
    rig->step({});
    EXPECT_NEAR(angleBetween(rig->raycastcol->transform().rotation(), identityRotation()), 0, 1e-3);
}

TEST_F(CameraRigTest, WalkingRaisesMoveAndStopOncePerChangeAndNotWithoutControl) {
    int moves = 0, stops = 0;
    player->OnMove.add([&] { ++moves; });
    player->OnStop.add([&] { ++stops; });
    Vec3 before = player->transform().position();
    rig->direction = {1, 0, 0};
    rig->shouldmove = true;
    frames(5);
    rig->shouldmove = false;
    frames(5);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(stops, 1);
    // Five walking frames of 0.02 s at 5 units a second make 0.5 units; the five stopped frames
    // add nothing.
    EXPECT_NEAR(player->transform().position().x - before.x, 5 * 5 * game::testing::kFrame, 1e-3);

    player->lost();
    Vec3 held = player->transform().position();
    Quat facing = player->transform().rotation();
    // A new direction is given on purpose: without control, neither the position nor the facing
    // may follow it.
    rig->direction = {0, 0, -1};
    rig->shouldmove = true;
    frames(5);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(player->transform().position(), held);
    EXPECT_EQ(player->transform().rotation(), facing);

    // shouldmove is still set from above, so the first frame with control back counts as a new
    // start and raises OnMove a second time.
    player->resetpos();
    frames(1);
    EXPECT_EQ(moves, 2);
}

} // namespace
