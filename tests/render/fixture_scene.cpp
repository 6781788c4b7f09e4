/*
 * Fills a world supplied by the caller with a fixed scene: a tagged camera, a red box, a blue
 * sphere and a row of three yellow props. Objects are added to whatever the world already holds,
 * so a second call on the same world adds a second set.
 */
#include "fixture_scene.h"

#include "platform/render/shape.h"

namespace fixture {

using namespace platform;

void buildRenderScene(World& world) {
    Object* camera = world.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition({0, 6, -9});
    // Aimed after the position is set, since the view direction depends on where the camera
    // stands.
    camera->transform().lookAt({0, 0.5f, 0});

    Object* box = world.createObject("RedBox");
    box->transform().setPosition({0, 0.5f, 0});
    auto* shape = box->addComponent<Shape>();
    shape->kind = ShapeKind::Box;
    shape->color = {0.9f, 0.1f, 0.1f, 1};

    Object* ball = world.createObject("Ball");
    ball->transform().setPosition({-2.5f, 0.6f, 1});
    auto* s = ball->addComponent<Shape>();
    s->kind = ShapeKind::Sphere;
    s->size = {1.2f, 1.2f, 1.2f};
    s->color = {0.2f, 0.4f, 0.9f, 1};

    const ShapeKind kinds[] = {ShapeKind::Cylinder, ShapeKind::Capsule, ShapeKind::Cone};
    for (int i = 0; i < 3; ++i) {
        Object* o = world.createObject("Prop");
        // Half the 1.5 height puts each base at y 0; z runs -1, 1, 3.
        o->transform().setPosition({2.5f, 0.75f, -1.0f + 2.0f * float(i)});
        auto* p = o->addComponent<Shape>();
        p->kind = kinds[i];
        p->size = {0.8f, 1.5f, 0.8f};
        p->color = {0.95f, 0.8f, 0.3f, 1};
    }
}

} // namespace fixture
