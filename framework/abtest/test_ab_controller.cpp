/*
 * Builds the A/B test panel and carries out its apply step. Init makes and loads a row for each
 * definition and wires the button; OnApply has the loaded rows store their choice, hides the panel
 * and calls the opener back. When no row could be built Init runs OnApply itself, so the opener
 * still gets its answer.
 */
#include "framework/abtest/test_ab_controller.h"

#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace KestroSDK {

void TestABController::Init(std::function<void()> onApplied, const std::vector<ABKeep>& keeps) {
    onTestApply = std::move(onApplied);
    if (platform::Object* r = root.get()) r->setActive(true);
    platform::Object* parent = spawnRoot.get();
    for (const ABKeep& keep : keeps) {
        platform::Object* row =
            platform::Resources::instantiate(moduleTemplate.name, parent ? &parent->transform() : nullptr);
        if (!row) break; // the template library has written the error line
        row->transform().setLocalScale({1, 1, 1});
        auto* ui = row->getComponent<TestABDataChangeUI>();
        if (!ui) {
            platform::Console::error("[AB test] row template \"" + moduleTemplate.name +
                                     "\" has no TestABDataChangeUI");
            // The unusable row is removed, and the loop ends because the next rows would come from
            // the same template. Rows built earlier stay in use.
            row->world().destroy(row);
            break;
        }
        ui->Load(keep);
        modules.emplace_back(ui);
    }
    if (platform::Button* b = applyButton.get()) {
        // The handler holds a Ref instead of a bare this, so a click after the controller has gone
        // does nothing.
        platform::Ref<TestABController> self(this);
        b->addListener([self] {
            if (self) self->OnApply();
        });
    }
    // Also true when the very first row failed to build, not just for an empty list.
    if (modules.empty()) {
        if (platform::Object* r = root.get()) r->setActive(false);
        OnApply();
    }
}

void TestABController::OnApply() {
    for (auto& row : modules)
        if (TestABDataChangeUI* ui = row.get(); ui && ui->loaded) ui->OnApply();
    if (platform::Object* r = root.get()) r->setActive(false);
    // The member is emptied before the call, so a second click finds no callback, and a callback
    // that calls Init again does not have its new one wiped.
    auto callback = std::move(onTestApply);
    onTestApply = nullptr;
    if (callback) callback();
}

void TestABController::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("root", root);
    v("moduleTemplate", moduleTemplate);
    v("spawnRoot", spawnRoot);
    v("applyButton", applyButton);
}

} // namespace KestroSDK
