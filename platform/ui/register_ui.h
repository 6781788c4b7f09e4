#pragma once
// Adds the interface and camera components to the component registry.
namespace platform {
void registerUiComponents();
}
