/*
 * Builds a map from A/B key to typed value once, on the first read or panel opening, and serves
 * later reads from it. A static getter goes through access and GetABAccess to the current
 * Instance, whose allSettings runs Init if the map does not exist yet. Init also stores each value
 * in its AB_entries definition, which is where the test panel picks up its candidates. Reads need
 * awake to have set Instance first; without it they log an error and return zero, false or an
 * empty string.
 */
#include "framework/abtest/ab_man.h"

#include "framework/abtest/test_ab_controller.h"
#include "platform/core/console.h"
#include "platform/core/debug_commands.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/services/ad_mediation.h"

namespace KestroSDK {

using platform::Console;

namespace {
constexpr const char* kModuleColor = "22AA22";

std::string typeText(ABtype type) {
    return std::to_string(static_cast<std::int32_t>(type));
}
} // namespace

void ABMan::awake() {
    Instance = this;
    if (enableABTestPanel) {
        // The command holds a Ref rather than a bare this, and checks it before use, so a call
        // after the module is gone does nothing.
        platform::Ref<ABMan> self(this);
        panelCommand_ = platform::DebugCommands::add(kTestPanelCommand, [self] {
            if (self) self->OpenTestPanel();
        });
    }
}

void ABMan::onDestroy() {
    if (panelCommand_) platform::DebugCommands::remove(panelCommand_);
    panelCommand_ = 0;
}

void ABMan::InitializeSuperEarly(bool, ReadyCallback onModuleReadyToUse) {
    // The callback runs before isReady is set here, so code inside it can't count on IsReady()
    // being true yet.
    if (onModuleReadyToUse) onModuleReadyToUse(this);
    isReady = true;
}

const ABMan::Settings& ABMan::allSettings() {
    if (!allSettings_) Init();
    return *allSettings_;
}

// Runs once per module: later edits to AB_entries add no values, and each remote variable is read
// at the moment of first use.
void ABMan::Init() {
    HardAB::logColorCode = kModuleColor;
    HardAB::ActiveLogLevel = loglevel;
    allSettings_.emplace();
    for (ABKeep& keep : AB_entries) {
        if (keep.disable_Android) continue;
        // The first enabled definition of a type wins. With two of type 3, the second gets no
        // HardAB here and so stays off the panel too.
        if (allSettings_->count(keep.ab_type)) {
            Console::error("[AB test] " + keep.title + ": A/B type " + typeText(keep.ab_type) +
                           " already belongs to an enabled definition; this one is skipped");
            continue;
        }
        auto value =
            std::make_shared<HardAB>(keep.ab_type, keep.title, keep.editorDefaultValue, keep.isVolatile);
        keep.hardAB = value;
        allSettings_->emplace(keep.ab_type, value);
        value->Assign_IfUnassigned(platform::AdMediationService::getRemoteString(keep.title, ""));
    }
}

HardAB* ABMan::GetABAccess(ABtype type) {
    ABMan* man = Instance.get();
    if (!man) return nullptr;
    const Settings& settings = man->allSettings();
    auto it = settings.find(type);
    if (it == settings.end()) {
        Console::error("[AB test] no enabled A/B definition has type " + typeText(type));
        return nullptr;
    }
    // The caller gets a borrowed pointer; the map and the definition share ownership.
    return it->second.get();
}

namespace {

// The value for `type`, or none after the error line of a missing instance or key.
HardAB* access(ABtype type) {
    if (!ABMan::Instance) {
        Console::error("AB testing instance not found");
        return nullptr;
    }
    return ABMan::GetABAccess(type);
}

} // namespace

std::int32_t ABMan::GetValue_Int(ABtype type) {
    HardAB* ab = access(type);
    return ab ? ab->GetValue<std::int32_t>() : 0;
}

float ABMan::GetValue_Float(ABtype type) {
    HardAB* ab = access(type);
    return ab ? ab->GetValue_float() : 0.0f;
}

bool ABMan::GetValue_Bool(ABtype type) {
    HardAB* ab = access(type);
    return ab ? ab->GetValue<bool>() : false;
}

std::string ABMan::GetValue_String(ABtype type) {
    HardAB* ab = access(type);
    return ab ? ab->GetValue<std::string>() : std::string();
}

void ABMan::OpenTestPanel() {
    if (panel_) return; // already open
    if (templateReference.empty()) {
        Console::error("[AB test] the A/B module has no templateReference for its test panel");
        return;
    }
    std::vector<ABKeep> keeps;
    // Called for its side effect: Init fills hardAB, so without this a panel opened before any
    // read would list nothing.
    allSettings();
    // The copies share their HardAB with the map, so a change made through one shows in the
    // getters.
    for (const ABKeep& keep : AB_entries)
        if (keep.hardAB) keeps.push_back(keep);
    platform::Object* made = platform::Resources::instantiate(templateReference.name, &transform());
    if (!made) return; // the template library has written the error line
    auto* controller = made->getComponentInChildren<TestABController>(true);
    if (!controller) {
        Console::error("[AB test] template \"" + templateReference.name + "\" has no TestABController");
        made->world().destroy(made);
        return;
    }
    // Set before Init hands over the callback, which finds the panel to destroy through panel_.
    // Clearing it there lets the command open a new one.
    panel_ = made;
    platform::Ref<ABMan> self(this);
    controller->Init(
        [self] {
            if (!self) return;
            HardAB::Log(LogLevel::Important, "[AB test] test values applied");
            if (platform::Object* p = self->panel_.get()) p->world().destroy(p);
            self->panel_.reset();
        },
        keeps);
}

void ABMan::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("loglevel", loglevel);
    v("AB_entries", AB_entries);
    v("enableABTestPanel", enableABTestPanel);
    v("templateReference", templateReference);
    v("IsReady", isReady);
}

} // namespace KestroSDK
