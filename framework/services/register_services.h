#pragma once
// The attribution, social, cloud and game-analytics modules, for the registry.
namespace KestroSDK {

void registerServiceModuleComponents();

} // namespace KestroSDK
