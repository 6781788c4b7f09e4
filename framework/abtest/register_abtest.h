#pragma once
// The A/B module's components, for the registry.
namespace KestroSDK {

void registerABTestComponents();

} // namespace KestroSDK
