#pragma once
// Adds the input layer's components to the component registry. The input layer
// has no scene components; the function keeps the loader's setup calling every
// layer the same way.
namespace platform {
void registerInputComponents();
}
