// Fuzz target: any bytes given to the scene loader either load or fail with
// an error line, leave no object behind on failure, and never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../assets/fixture_components.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/console.h"
#include "platform/core/world.h"

namespace {
platform::TemplateLibrary& templates() {
    static platform::TemplateLibrary* library = [] {
        auto* t = new platform::TemplateLibrary;
        t->addDirectory(std::string(CLANWOOD_ASSET_DIR) + "/templates", "templates");
        t->addDirectory(FUZZ_TEMPLATE_DIR, "fixtures");
        fixtures::registerFixtureComponents();
        platform::Console::setEchoToStderr(false);
        return t;
    }();
    return *library;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::TemplateLibrary& library = templates();
    platform::World world;
    std::string text(reinterpret_cast<const char*>(data), size);
    bool ok = platform::loadSceneText(world, text, "fuzz.json", &library);
    // A failed load leaves nothing behind.
    if (!ok && world.objectCount() != 0) std::abort();
    return 0;
}
