#pragma once
// Stacks the active children of its object from the top down, each at its
// own height, `spacing` canvas units apart, keeping their horizontal layout.
// Children made or resized at run time (list rows) are placed again after
// every frame's updates.
#include "platform/core/component.h"

namespace platform {

class VerticalStack : public Behaviour {
public:
    float spacing = 12;

    // Places the children now.
    void Arrange();

    void lateUpdate() override { Arrange(); }
    void visitFields(FieldVisitor& v) override;
};

} // namespace platform
