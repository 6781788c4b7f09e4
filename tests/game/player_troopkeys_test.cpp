// The debug troops: `createtroop` and the space / left shift keys that make and remove them.
#include "tests/game/player_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include "game/combat/troopctrl.h"
#include "platform/animation/animator.h"
#include "platform/input/input_system.h"

using namespace platform;
using namespace game;
using game::testing::PlayerWorld;

namespace {

// Registers a minimal troop under the name that the tests put in the player's trooptemplate, then
// makes troops by calling createtroop directly or by queuing key events. Results are read from the
// troop objects and from the player's troops list. The builder is registered in SetUp, before a
// test builds its player.
class TroopKeysTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Resources::registerBuilder("troop", [](World& w, Transform* parent) {
            // The least a troop template holds: its troopCtrl, a body and an animator.
            Object* t = w.createObject("Troop", parent);
            t->addComponent<Rigidbody>()->useGravity = false;
            t->addComponent<Animator>();
            t->addComponent<troopCtrl>();
            return t;
        });
    }
    // Down and up go into separate frames, so two presses of the same key in a row arrive as two
    // distinct key-downs.
    void press(Key key) {
        input.queue(InputEvent::keyEvent(InputEventType::KeyDown, key));
        frames(1);
        input.queue(InputEvent::keyEvent(InputEventType::KeyUp, key));
        frames(1);
    }
    InputSystem& input = world.system<InputSystem>();
};

TEST_F(TroopKeysTest, ATroopStandsOneUpOnTheUnitCircleFacingLikeThePlayer) {
    build([](PLayerMoveCtrl& p) { p.trooptemplate = {"troop"}; });
    player->transform().setPosition({4, 0, -2});
    player->transform().setRotation(angleAxis(30, vec3::up));
    frames(1);
    for (int i = 0; i < 5; ++i) {
        Object* troop = player->createtroop();
        ASSERT_NE(troop, nullptr);
        Vec3 off = troop->transform().position() - player->transform().position();
        EXPECT_NEAR(off.y, 1, 1e-5);
        // The horizontal offset has length 1 whichever point of the circle the troop gets; the
        // height of 1 comes on top.
        EXPECT_NEAR(std::hypot(off.x, off.z), 1, 1e-5);
        // A quaternion and its negative describe the same rotation, so equal facing gives a dot
        // product of 1 or -1.
        EXPECT_NEAR(std::fabs(glm::dot(troop->transform().rotation(), player->transform().rotation())), 1,
                    1e-5);
        EXPECT_EQ(troop->getComponent<troopCtrl>()->player.get(), player);
    }
}

TEST_F(TroopKeysTest, SpaceMakesATroopAndLeftShiftRemovesTheFirst) {
    build([](PLayerMoveCtrl& p) { p.trooptemplate = {"troop"}; });
    frames(1);
    press(Key::LeftShift); // nothing to remove
    EXPECT_TRUE(player->troops.empty());
    press(Key::Space);
    press(Key::Space);
    ASSERT_EQ(player->troops.size(), 2u);
    // Held apart from the list, because removing the first entry moves the second to index 0, and
    // the destroyed object must still be checked.
    Ref<Object> first = player->troops[0], second = player->troops[1];
    press(Key::LeftShift);
    ASSERT_EQ(player->troops.size(), 1u);
    EXPECT_EQ(player->troops[0], second);
    EXPECT_FALSE(first); // destroyed
    EXPECT_TRUE(second);
}

} // namespace
