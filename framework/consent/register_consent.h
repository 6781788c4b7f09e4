#pragma once
// The consent module's components, for the registry.
namespace KestroSDK {

void registerConsentComponents();

} // namespace KestroSDK
