#pragma once
// One row of the A/B test panel: a key's name and its chosen candidate value,
// with buttons that step through the candidates (wrapping both ways).
// Applying stores the chosen candidate, even for a key that keeps its value.
#include <cstdint>
#include <memory>

#include "framework/abtest/ab_keep.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace KestroSDK {

class TestABDataChangeUI : public platform::Behaviour {
public:
    // Scene-set references.
    platform::Ref<platform::Label> typeTitleText;
    platform::Ref<platform::Label> valueText;
    platform::Ref<platform::Button> nextValueButton;
    platform::Ref<platform::Button> prevValueButton;

    ABKeep keep;
    std::shared_ptr<HardAB> ab;
    std::int32_t N = 0;               // number of candidates
    std::int32_t selectionIndex = -1; // the chosen candidate; -1: none
    bool loaded = false;

    // Fills the row from a definition whose value is built; selects the
    // candidate equal to the stored value (the last one that is).
    void Load(const ABKeep& definition);
    void SetDisplayText();
    void OnNext();
    void OnPrev();
    // Stores the chosen candidate; nothing chosen leaves the value alone.
    void OnApply();

    void visitFields(platform::FieldVisitor& v) override;
};

} // namespace KestroSDK
