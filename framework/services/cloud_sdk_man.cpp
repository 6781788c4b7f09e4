/*
 * Reports ready within the initialisation call without calling any service; isReady is left
 * untouched, so readiness shows only through the callback.
 */
#include "framework/services/cloud_sdk_man.h"

#include "framework/string_debug.h"

namespace KestroSDK {

void CloudSdkMan::InitializeSuperEarly(bool, ReadyCallback onModuleReadyToUse) {
    if (enableModuleLogs) StringDebug::Log("Cloud SDK module ready", LogColorCode());
    if (onModuleReadyToUse) onModuleReadyToUse(this);
}

void CloudSdkMan::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("enableModuleLogs", enableModuleLogs);
    v("IsReady", isReady);
}

} // namespace KestroSDK
