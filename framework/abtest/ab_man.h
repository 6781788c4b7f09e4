#pragma once
// The A/B module: typed values for the game's A/B keys, each filled from the
// ad mediation service's remote variables, persisted and read back after a
// restart. The values are built on first use (allSettings or a getter):
// every enabled definition of AB_entries gets its HardAB, and the remote
// variable of its title is offered to it.
//
// At creation the module becomes Instance. With enableABTestPanel set it adds
// the debug overlay command "A/B test panel", which opens the panel made from
// templateReference with the enabled definitions.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/abtest/ab_keep.h"
#include "framework/abtest/hard_ab.h"
#include "framework/kestro_initiatable.h"
#include "framework/log_level.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace KestroSDK {

// ABMan's process values, a slot of the process context.
class ABMan;
struct ABManValues {
    platform::Ref<ABMan> Instance{};
};

class ABMan : public platform::Behaviour, public IKestroInitiatable {
public:
    static constexpr const char* kTestPanelCommand = "A/B test panel";

    ABMan() { loglevel = LogLevel::Important; }

    // Scene-set values.
    LogLevel loglevel = LogLevel::Important;
    std::vector<ABKeep> AB_entries;
    bool enableABTestPanel = false;
    platform::TemplateRef templateReference; // the A/B test panel
    bool isReady = false;

    static inline platform::ProcessValue<&ABManValues::Instance> Instance;

    using Settings = std::map<ABtype, std::shared_ptr<HardAB>>;
    // The values by key, built on first use.
    const Settings& allSettings();

    // The value of an enabled definition; none without Instance or for a key no
    // enabled definition has (with an error line).
    static HardAB* GetABAccess(ABtype type);
    // Typed reads; without Instance (or for an unknown key) an error line and the type's default.
    static std::int32_t GetValue_Int(ABtype type);
    static float GetValue_Float(ABtype type);
    static bool GetValue_Bool(ABtype type);
    static std::string GetValue_String(ABtype type);

    // Opens the A/B test panel with the enabled definitions (the debug command).
    void OpenTestPanel();

    // The module contract: reports ready at once, then sets IsReady; no value is assigned here.
    void InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) override;
    std::string LogColorCode() const override { return "22AA22"; }
    bool IsReady() const override { return isReady; }
    void IsReady(bool ready) override { isReady = ready; }
    void ForceDisableLogs() override { loglevel = LogLevel::None; }

    void awake() override;
    void onDestroy() override;
    void visitFields(platform::FieldVisitor& v) override;

private:
    void Init();

    std::optional<Settings> allSettings_;
    int panelCommand_ = 0;
    platform::Ref<platform::Object> panel_;
};

} // namespace KestroSDK
