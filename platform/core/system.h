#pragma once
// A runtime subsystem that takes part in the frame (physics, input,
// animation, rendering). The World calls each hook at its place in the frame
// order; systems of the same hook run in the order they were made.
namespace platform {

class World;

class System {
public:
    virtual ~System() = default;
    // Inside each fixed step, after the fixed updates: step and report contacts.
    virtual void fixedStep(float /*step*/) {}
    // Before the frame updates: take this frame's input.
    virtual void pollInput() {}
    // After routines: advance animators by the frame's delta time.
    virtual void animate(float /*deltaTime*/) {}
    // After late updates: draw (window runs only).
    virtual void render() {}
    // Before a scene's objects are replaced, and after the new ones exist.
    virtual void sceneUnloading() {}
    virtual void sceneLoaded() {}
};

} // namespace platform
