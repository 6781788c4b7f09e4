// Building sites headless: the cost of one still step in a site, and of whole
// 60 fps frames with the player standing in the shop site from its template
// (real trigger contacts), with the store accesses each makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/buildings/register.h"
#include "game/buildings/shoppable.h"
#include "game/player/camcontroller.h"
#include "game/player/playermovectrl.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/shape.h"
#include "platform/store/store.h"
#include "platform/ui/register_ui.h"

namespace {

platform::KeyValueStore& store() {
    return platform::KeyValueStore::current();
}

// The player with its rig and a kinematic body at the origin, and a shop site
// there that costs more wood than the player will ever pay in a run.
struct ShopScene {
    platform::TemplateLibrary library;
    std::unique_ptr<platform::World> world;
    game::Shoppable* shop = nullptr;
    game::PLayerMoveCtrl* player = nullptr;

    ShopScene() {
        platform::Console::setEchoToStderr(false);
        store().openInMemory();
        store().removeAll();
        store().setFloat("WOOD", 1e9f);
        platform::registerUiComponents();
        platform::registerPhysicsComponents();
        platform::registerShapeComponents();
        game::registerBuildingComponents();
        library.addDirectory(std::string(CLANWOOD_ASSET_DIR) + "/templates");
        platform::Resources::setProvider(&library);
        world = std::make_unique<platform::World>();
        world->loadFirstScene(
            [this](platform::World& w) {
                auto* rig = w.createObject("CameraRig")->addComponent<game::camcontroller>();
                rig->setEnabled(false);
                auto* o = w.createObject("Player");
                o->setLayer(platform::layerFromName("Player"));
                player = o->addComponent<game::PLayerMoveCtrl>();
                player->camc = rig;
                auto* body = o->addComponent<platform::Rigidbody>();
                body->isKinematic = true;
                body->useGravity = false;
                o->addComponent<platform::CapsuleCollider>();
                o->transform().setPosition({0, 1, 0});
                const char* scene = R"({"objects": [{ "template": "ShopSite",
                    "components": [{ "type": "Shoppable", "buildcost": 1e12 }] }]})";
                return platform::loadSceneText(w, scene, "bench scene", &library);
            },
            "bench");
        world->runFrame(1.0f / 60);
        shop = world->findComponent<game::Shoppable>(true);
    }
    ~ShopScene() {
        world.reset();
        platform::Resources::setProvider(nullptr);
    }
};

void reportStore(benchmark::State& state, std::uint64_t reads, std::uint64_t writes, double perSecond) {
    const double n = double(state.iterations());
    state.counters["store_reads_per_iter"] = double(store().readCount() - reads) / n;
    state.counters["store_writes_per_iter"] = double(store().writeCount() - writes) / n;
    if (perSecond > 0)
        state.counters["store_accesses_per_s"] =
            double(store().readCount() - reads + store().writeCount() - writes) / n * perSecond;
}

// One physics step's payment: the stay report of a still player.
void BM_SiteStillStep(benchmark::State& state) {
    ShopScene scene;
    platform::Collider* body = scene.player->object().getComponent<platform::Collider>();
    const auto reads = store().readCount(), writes = store().writeCount();
    for (auto _ : state) scene.shop->onTriggerStay(*body);
    reportStore(state, reads, writes, 50); // 50 physics steps a second
}
BENCHMARK(BM_SiteStillStep);

// Whole 60 fps frames with the player standing still in the site, paying.
void BM_FrameStandingInShopSite(benchmark::State& state) {
    ShopScene scene;
    const auto reads = store().readCount(), writes = store().writeCount();
    for (auto _ : state) scene.world->runFrame(1.0f / 60);
    reportStore(state, reads, writes, 60);
    state.counters["still_unbuilt"] = scene.shop->unlocked ? 0 : 1;
}
BENCHMARK(BM_FrameStandingInShopSite);

// Filling the exchange panel (on every entry and after every trade).
void BM_ShopSetRates(benchmark::State& state) {
    ShopScene scene;
    const auto reads = store().readCount(), writes = store().writeCount();
    for (auto _ : state) scene.shop->setrates();
    reportStore(state, reads, writes, 0);
}
BENCHMARK(BM_ShopSetRates);

} // namespace
