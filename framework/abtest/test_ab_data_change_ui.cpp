/*
 * Lets the user pick one of a key's candidate values. Load copies the definition, finds the
 * candidate equal to the stored text and binds the two step buttons. OnNext and OnPrev only move
 * selectionIndex and refresh the label; the HardAB is not written until OnApply. The index is
 * checked against N, the candidate count taken in Load.
 */
#include "framework/abtest/test_ab_data_change_ui.h"

#include "framework/abtest/hard_ab.h"
#include "platform/core/console.h"

namespace KestroSDK {

namespace {
constexpr const char* kSilentText = "server was silent";

void setText(const platform::Ref<platform::Label>& label, const std::string& text) {
    if (platform::Label* l = label.get()) l->text = text;
}

// Makes `handler` the button's only run-time click handler.
void bindOnly(const platform::Ref<platform::Button>& button, platform::Ref<TestABDataChangeUI> row,
              void (TestABDataChangeUI::*handler)()) {
    platform::Button* b = button.get();
    if (!b) return;
    // Loading a row again would otherwise leave two handlers on the button, and one click would
    // step twice.
    b->removeAllListeners();
    b->addListener([row, handler] {
        if (TestABDataChangeUI* r = row.get()) (r->*handler)();
    });
}
} // namespace

void TestABDataChangeUI::Load(const ABKeep& definition) {
    keep = definition;
    ab = keep.hardAB;
    // Returning here leaves loaded unset, so the panel's apply step skips this row, and the step
    // buttons get no handlers.
    if (!ab) {
        platform::Console::error("[AB test] " + keep.title +
                                 " has no A/B value to show; its row stays empty");
        setText(typeTitleText, keep.title);
        return;
    }
    loaded = true;
    N = static_cast<std::int32_t>(keep.displayDefinitions.size());
    // There is no early exit, so among equal candidates the last one wins.
    for (std::int32_t i = 0; i < N; ++i)
        if (keep.displayDefinitions[i].value == ab->GetValue<std::string>()) selectionIndex = i;
    setText(typeTitleText, ab->key);
    // Reached when no candidate equals the stored text, whether that text is empty or simply not
    // in the list.
    if (selectionIndex < 0)
        setText(valueText, kSilentText);
    else
        SetDisplayText();
    platform::Ref<TestABDataChangeUI> self(this);
    bindOnly(nextValueButton, self, &TestABDataChangeUI::OnNext);
    bindOnly(prevValueButton, self, &TestABDataChangeUI::OnPrev);
}

void TestABDataChangeUI::SetDisplayText() {
    if (selectionIndex < 0 || selectionIndex >= N) return;
    const ABDisplayDefinitions& chosen = keep.displayDefinitions[selectionIndex];
    // Only the label prefers the significance text; what OnApply stores is the candidate's value.
    setText(valueText, chosen.significance.empty() ? chosen.value : chosen.significance);
}

void TestABDataChangeUI::OnNext() {
    if (N <= 0) return; // no candidates to step through
    // With three candidates the index runs 0, 1, 2, 0. From -1 the first click selects candidate
    // 0.
    selectionIndex = selectionIndex < 0 ? 0 : (selectionIndex + 1) % N;
    SetDisplayText();
}

void TestABDataChangeUI::OnPrev() {
    if (N <= 0) return;
    // With three candidates 0 goes to 2. The wrap is spelled out because (0 - 1) % 3 is -1 in C++.
    // From -1 this also selects candidate 0.
    selectionIndex = selectionIndex < 0 ? 0 : (selectionIndex == 0 ? N - 1 : selectionIndex - 1);
    SetDisplayText();
}

void TestABDataChangeUI::OnApply() {
    if (selectionIndex < 0 || selectionIndex >= N || !ab) return;
    // Assign_IfUnassigned would ignore the choice for a non-volatile key that already holds a
    // value.
    ab->ForceSetValue(keep.displayDefinitions[selectionIndex].value);
}

void TestABDataChangeUI::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("typeTitleText", typeTitleText);
    v("valueText", valueText);
    v("nextValueButton", nextValueButton);
    v("prevValueButton", prevValueButton);
}

} // namespace KestroSDK
