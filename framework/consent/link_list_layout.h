#pragma once
// Stacks the active children of its object from the top down, each at its
// own height, `spacing` canvas units apart, keeping their horizontal layout.
// The partner-link buttons set their height from their link, so the list is
// laid out again after every frame's updates.
#include "platform/core/component.h"

namespace KestroSDK {

class LinkListLayout : public platform::Behaviour {
public:
    float spacing = 12;

    // Places the children now.
    void Arrange();

    void lateUpdate() override { Arrange(); }
    void visitFields(platform::FieldVisitor& v) override;
};

} // namespace KestroSDK
