/*
 * Gathers the component registration of the platform, framework and game into one call, which both
 * the game and the icon tool make before loading assets, and derives two paths from the build's
 * asset folder.
 */
#include "app/setup.h"

#include <cstdlib>
#include <filesystem>

#include "framework/startup.h"
#include "game/buildings/register.h"
#include "game/combat/register.h"
#include "game/player/register.h"
#include "game/progression/register.h"
#include "platform/animation/register_animation.h"
#include "platform/input/register_input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/shape.h"
#include "platform/services/register_services.h"
#include "platform/ui/register_ui.h"

namespace app {

void registerAllComponents() {
    platform::registerPhysicsComponents();
    platform::registerAnimationComponents();
    platform::registerUiComponents();
    platform::registerInputComponents();
    platform::registerShapeComponents();
    platform::registerServiceComponents();
    KestroSDK::registerFrameworkComponents();
    game::registerPlayerComponents();
    game::registerCombatComponents();
    game::registerBuildingComponents();
    game::registerProgressionComponents();
}

std::string defaultAssetDirectory() {
    // A variable that is set but empty counts as unset, so the built-in folder is used.
    if (const char* env = std::getenv("CLANWOOD_ASSET_DIR"); env && env[0]) return env;
    return CLANWOOD_BUILT_ASSET_DIR;
}

std::string chartScriptPath() {
    // Ignores CLANWOOD_ASSET_DIR: a built-in /src/assets gives /src/scripts/autoplay_chart.sh.
    // With a trailing slash, parent_path would strip only the slash and leave /src/assets.
    return (std::filesystem::path(CLANWOOD_BUILT_ASSET_DIR).parent_path() / "scripts" / "autoplay_chart.sh")
        .string();
}

} // namespace app
