#pragma once
// The startup orchestrator. At application load it starts the ad mediation
// service; when the service reports, it creates the host object from the
// template "KestroSDK" (kept across scene loads), asks every module on the
// host's direct children to initialise, fills the splash bar as they report
// ready and then loads the game scene.
#include <functional>
#include <string>
#include <vector>

#include "framework/kestro_initiatable.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace platform {
struct AdMediationConfiguration;
}

namespace KestroSDK {

// Kestro's process values, a slot of the process context.
class Kestro;
struct KestroValues {
    bool IsReady = false;
    float progress = 0;
    bool initialized = false;
    bool hasConsent = false;
    bool consentDialogApplicableDetected = false;
    bool ios14_5plusDetected = false;
    platform::Ref<platform::Object> kestroGo{};
    platform::Ref<Kestro> kestro{};
    std::vector<std::function<void(bool)>> onInitializationCallback{};
};

class Kestro : public platform::Behaviour {
public:
    static constexpr const char* LogColorCode = "00ffff";

    Kestro() { autoLoadSceneIndex = 1; }

    // Scene-set values.
    bool disableKestroLogs = false;
    bool skipUsingSplashScene = false;
    bool skipAutoLoadNextScene = false;
    int autoLoadSceneIndex = 1;

    // Bookkeeping of the start-up.
    float initialCount = 0;
    std::vector<IKestroInitiatable*> mods;

    // Process-wide values; only the orchestrator writes them.
    static inline platform::ProcessValue<&KestroValues::IsReady> IsReady;
    static inline platform::ProcessValue<&KestroValues::progress> progress;
    static inline platform::ProcessValue<&KestroValues::initialized> initialized;
    static inline platform::ProcessValue<&KestroValues::hasConsent> hasConsent;
    static inline platform::ProcessValue<&KestroValues::consentDialogApplicableDetected>
        consentDialogApplicableDetected;
    static inline platform::ProcessValue<&KestroValues::ios14_5plusDetected> ios14_5plusDetected;
    static inline platform::ProcessValue<&KestroValues::onInitializationCallback> onInitializationCallback;
    static inline platform::ProcessValue<&KestroValues::kestroGo> kestroGo;
    static inline platform::ProcessValue<&KestroValues::kestro> kestro;

    // The application-load entry point (see installStartup).
    static void InitialLoad();
    // Creates the host and initialises its modules; from the second call on it does nothing.
    static void OtherInit();
    // The callback every module receives as onModuleReadyToUse.
    static void ModuleReadyToUse(IKestroInitiatable* readyPot);
    // Runs onConfirmed(hasConsent) once the modules have been asked to
    // initialise, at once if that has happened already.
    static void ExecuteOnInitConfirmed(std::function<void(bool)> onConfirmed);

    // Waits for the modules, drives the splash bar and loads the scene.
    platform::Routine WaitForReady();

    void visitFields(platform::FieldVisitor& v) override;

private:
    static void OnSdkInitialized(const platform::AdMediationConfiguration& configuration);
    // Makes the host object from its template; false after an error line.
    static bool CreateHost();
};

} // namespace KestroSDK
