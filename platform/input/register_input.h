#pragma once
// Adds the input layer's components to the component registry. Input has no
// scene components today; the function exists so the loader's setup calls
// every layer the same way.
namespace platform {
void registerInputComponents();
}
