/*
 * Starts the framework in stages. InitialLoad starts the ad mediation service, whose completion
 * callback makes the host object from a template; OtherInit then initializes the modules found on
 * the host's direct children. A module stays in mods until it reports through ModuleReadyToUse or
 * throws, and the WaitForReady routine polls that list, shows progress and sets IsReady after the
 * splash steps. Callbacks given to ExecuteOnInitConfirmed wait for OtherInit, or run at once when
 * it has finished.
 */
#include "framework/kestro.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

#include "framework/kestro_splash.h"
#include "framework/string_debug.h"
#include "platform/core/console.h"
#include "platform/core/exception_text.h"
#include "platform/core/format.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/services/ad_mediation.h"

namespace KestroSDK {

using platform::Console;

namespace {
constexpr const char* kHostTemplate = "KestroSDK";
constexpr const char* kSdkKeySetting = "services.adMediation.sdkKey";

// The class name of a module, for the failure line: its registered component
// name, else its C++ name without namespaces.
std::string moduleTypeName(IKestroInitiatable& module) {
    if (auto* c = dynamic_cast<platform::Component*>(&module); c && !c->typeName().empty())
        return std::string(c->typeName());
    const char* mangled = typeid(module).name();
    int status = 0;
    // The demangler returns malloc memory, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colons = name.rfind("::");
    // "KestroSDK::GDPRMan" becomes "GDPRMan".
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

} // namespace

void Kestro::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("disableKestroLogs", disableKestroLogs);
    v("skipUsingSplashScene", skipUsingSplashScene);
    v("skipAutoLoadNextScene", skipAutoLoadNextScene);
    v("autoLoadSceneIndex", autoLoadSceneIndex);
}

void Kestro::InitialLoad() {
    using platform::AdMediationService;
    hasConsent = true;
    // The listener and the key must be in place before initializeSdk, so that the completion call
    // finds its receiver.
    AdMediationService::addInitializedListener(&Kestro::OnSdkInitialized);
    AdMediationService::setVerboseLogging(false);
    AdMediationService::setSdkKey(platform::Settings::global().getString(kSdkKeySetting, ""));
    AdMediationService::initializeSdk();
}

void Kestro::OnSdkInitialized(const platform::AdMediationConfiguration& configuration) {
    hasConsent = true;
    consentDialogApplicableDetected =
        configuration.consentDialogState == platform::ConsentDialogState::Applies;
    // The host carries the silencing flag, so it is made before the first report.
    const bool hostMade = initialized || kestro || CreateHost();
    if (!kestro || !kestro->disableKestroLogs)
        StringDebug::Log("Ad mediation service initialized", LogColorCode);
    // Without a host OtherInit is skipped, as it would only try the same creation again.
    if (hostMade) OtherInit();
}

// Sets kestroGo and kestro only once the template proves to have a Kestro on its root; a root
// without one is destroyed, so no half-made host stays in the world.
bool Kestro::CreateHost() {
    platform::Object* root = platform::Resources::instantiate(kHostTemplate);
    Kestro* k = root ? root->getComponent<Kestro>() : nullptr;
    if (!k) {
        if (root) {
            Console::error(std::string("template \"") + kHostTemplate + "\" has no Kestro on its root");
            root->world().destroy(root);
        }
        return false;
    }
    kestroGo = root;
    kestro = k;
    // The host runs WaitForReady, which may load another scene before it sets IsReady, so it has
    // to outlive that load.
    root->world().keepAcrossSceneLoads(root);
    return true;
}

void Kestro::OtherInit() {
    if (initialized) return;
    if (!kestro && !CreateHost()) return;
    platform::Object* root = kestroGo.get();
    if (!root) return;

    // Direct children only, their components in order.
    std::vector<platform::Ref<platform::Object>> children;
    // The loops walk copied lists of references, because a module may add or destroy objects while
    // it initializes. Entries destroyed meanwhile read as null and are skipped.
    for (platform::Transform* t : root->transform().children()) children.emplace_back(&t->object());
    for (auto& childRef : children) {
        platform::Object* child = childRef.get();
        if (!child) continue;
        std::vector<platform::Ref<platform::Component>> components;
        for (auto& c : child->components()) components.emplace_back(c.get());
        for (auto& componentRef : components) {
            auto* module = dynamic_cast<IKestroInitiatable*>(componentRef.get());
            if (!module || !kestro) continue;
            kestro->initialCount += 1.0f;
            // Listed before its initialization, since a module may report ready inside that call
            // and ModuleReadyToUse must find it.
            kestro->mods.push_back(module);
            if (kestro->disableKestroLogs) module->ForceDisableLogs();
            try {
                module->InitializeSuperEarly(hasConsent, &Kestro::ModuleReadyToUse);
            } catch (...) {
                Console::error(platform::currentExceptionText());
                Console::error("A kestro SDK wrapper has failed to initialize properly!: " +
                               moduleTypeName(*module));
                if (kestro) {
                    // A failed module has to leave the list or WaitForReady would never end. The
                    // search is needed because it may have reported ready before throwing. It
                    // stays in initialCount, so it counts as finished in the progress.
                    auto& mods = kestro->mods;
                    if (auto it = std::find(mods.begin(), mods.end(), module); it != mods.end())
                        mods.erase(it);
                }
            }
        }
    }
    if (!kestro) return; // a module destroyed the host
    kestro->startRoutine(kestro->WaitForReady());
    auto callbacks = onInitializationCallback.value();
    for (auto& callback : callbacks)
        if (callback) callback(hasConsent);
    initialized = true;
}

void Kestro::ModuleReadyToUse(IKestroInitiatable* readyPot) {
    if (kestro) {
        auto& mods = kestro->mods;
        // Each report removes one entry, so a second report from the same module ends in the error
        // line below.
        if (auto it = std::find(mods.begin(), mods.end(), readyPot); it != mods.end()) {
            mods.erase(it);
            return;
        }
    }
    Console::error("Ready kestro is not listed!");
}

// An empty function is harmless: it may be queued, but both places that run callbacks test it
// first.
void Kestro::ExecuteOnInitConfirmed(std::function<void(bool)> onConfirmed) {
    if (!initialized) {
        onInitializationCallback.push_back(std::move(onConfirmed));
        return;
    }
    if (onConfirmed) onConfirmed(hasConsent);
}

platform::Routine Kestro::WaitForReady() {
    if (!disableKestroLogs) StringDebug::Log("Kestro Created", LogColorCode);
    // Starts below any real share, so that even a progress of 0 is shown.
    float previousProgress = -1;
    // With no modules the loop is skipped, which also avoids dividing by an initialCount of 0.
    while (!mods.empty()) {
        // The share is worked out in double and rounded once to 32 bits, so one
        // of three left reads 0.6666667 (float steps would round the tie down).
        progress = float(1.0 - double(mods.size()) / double(initialCount));
        // With four modules, one ready gives 1 - 3/4 = 0.25; later polls that find the same share
        // show nothing new.
        if (progress != previousProgress && !disableKestroLogs) {
            if (KestroSplash* splash = KestroSplash::Instance.get())
                splash->SetProgress(progress);
            else
                StringDebug::Log("Kestro readiness: " + platform::formatFloat(progress), LogColorCode);
        }
        co_await platform::waitSeconds(0.25f);
        previousProgress = progress;
    }
    if (!disableKestroLogs) StringDebug::Log("Kestro Is Ready", LogColorCode);
    // Waits frame by frame until a splash exists, so IsReady stays false until then. A scene index
    // of 0 or less loads scene 1.
    if (!skipUsingSplashScene) {
        while (!KestroSplash::Instance) co_await platform::nextFrame();
        KestroSplash::Instance->SetProgress(1);
        co_await platform::waitSeconds(0.5f);
        if (!skipAutoLoadNextScene)
            world().scenes().loadScene(autoLoadSceneIndex > 0 ? autoLoadSceneIndex : 1);
    }
    Console::info("setting isready to true");
    IsReady = true;
}

} // namespace KestroSDK
