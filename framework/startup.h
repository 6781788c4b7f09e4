#pragma once
// What the application calls to bring the framework up.
namespace platform {
class World;
}

namespace KestroSDK {

// Registers the framework's components under their class names.
void registerFrameworkComponents();
// Runs Kestro::InitialLoad at application load (after the first scene is
// built, before any of its objects runs a creation handler).
void installStartup(platform::World& world);

} // namespace KestroSDK
