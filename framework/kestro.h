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
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace platform {
struct AdMediationConfiguration;
}

namespace KestroSDK {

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
    static bool IsReady;
    static float progress;
    static bool initialized;
    static bool hasConsent;
    static bool consentDialogApplicableDetected;
    static bool ios14_5plusDetected;
    static std::vector<std::function<void(bool)>> onInitializationCallback;
    static platform::Ref<platform::Object> kestroGo;
    static platform::Ref<Kestro> kestro;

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

    // Puts the process-wide values back as they are at process start (a new
    // World in tests, or a restarted run in one process).
    static void ResetProcessValues();

private:
    static void OnSdkInitialized(const platform::AdMediationConfiguration& configuration);
    // Makes the host object from its template; false after an error line.
    static bool CreateHost();
};

} // namespace KestroSDK
