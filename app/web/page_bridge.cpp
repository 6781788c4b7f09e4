// What the page (and the browser test driving it) reads of the running game:
// the active scene, the store, an object's fields and the frame count. The
// texts stay valid until the next call.
#include <emscripten.h>

#include <string>

#include "platform/assets/inspect.h"
#include "platform/core/world.h"
#include "platform/store/store.h"

namespace {
std::string answer;
const char* give(std::string text) {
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

} // extern "C"
