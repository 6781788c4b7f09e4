// What the page (and the browser test driving it) reads of the running game:
// the active scene, the store, an object's fields, the frame count and the
// interface's layout. The
// texts stay valid until the next call.
#include <emscripten.h>

#include <string>

#include "platform/assets/inspect.h"
#include "platform/core/game_pause.h"
#include "platform/core/process_context.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "platform/ui/layout_report.h"

namespace {
// The last answer handed to the page, kept until the next call.
struct PageAnswer {
    std::string text;
};
const char* give(std::string text) {
    std::string& answer = platform::ProcessContext::current().slot<PageAnswer>().text;
    answer = std::move(text);
    return answer.c_str();
}
} // namespace

extern "C" {

// The active scene's name; empty before the first scene.
EMSCRIPTEN_KEEPALIVE const char* clanwood_scene() {
    platform::World* world = platform::World::currentOrNull();
    return give(world ? world->scenes().activeName() : std::string());
}

// The store's entries, a "key<TAB>kind<TAB>value" line each.
EMSCRIPTEN_KEEPALIVE const char* clanwood_store() {
    return give(platform::formatStoreDump(platform::KeyValueStore::current()));
}

// The object at the path with its components' fields; empty when there is none.
EMSCRIPTEN_KEEPALIVE const char* clanwood_inspect(const char* path) {
    platform::World* world = platform::World::currentOrNull();
    return give(world && path ? platform::inspectObject(*world, path) : std::string());
}

EMSCRIPTEN_KEEPALIVE double clanwood_frames() {
    platform::World* world = platform::World::currentOrNull();
    return world ? double(world->clock().frameCount()) : 0.0;
}

// The visible interface, a "path<TAB>x<TAB>y<TAB>width<TAB>height" line each, in
// drawable pixels from the canvas's top-left corner.
EMSCRIPTEN_KEEPALIVE const char* clanwood_layout() {
    platform::World* world = platform::World::currentOrNull();
    return give(world ? platform::formatLayoutReport(platform::visibleInterfaceLayout(*world))
                      : std::string());
}

// The reasons the game's pause holds, comma-separated; empty while it runs.
EMSCRIPTEN_KEEPALIVE const char* clanwood_pause() {
    platform::World* world = platform::World::currentOrNull();
    std::string reasons;
    if (auto* pause = world ? world->findSystem<platform::GamePause>() : nullptr)
        for (const std::string& r : pause->reasons()) reasons += (reasons.empty() ? "" : ",") + r;
    return give(reasons);
}

} // extern "C"
