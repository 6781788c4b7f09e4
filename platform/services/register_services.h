#pragma once
// The service stand-ins' scene components, for the registry.
namespace platform {

void registerServiceComponents();

} // namespace platform
