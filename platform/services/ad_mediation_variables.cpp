/*
 * Answers requests for remote string variables from a table in the settings, falling back to the
 * caller's default and logging each request with its outcome.
 */
#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/service_event_log.h"

namespace platform {

namespace {

constexpr const char* kVariablesSetting = "services.adMediation.remoteVariables";

// The server's text for `name`, or none when it has not supplied one.
const std::string* suppliedVariable(std::string_view name) {
    const SettingValue* table = Settings::global().find(kVariablesSetting);
    // A missing or non-table setting counts as a server that supplies nothing, without an error.
    if (!table || table->kind != SettingValue::Kind::Table) return nullptr;
    auto it = table->table.find(name);
    if (it == table->table.end()) return nullptr;
    // Points into the settings' own storage, so the caller copies the text at once.
    if (it->second.kind == SettingValue::Kind::String) return &it->second.text;
    Console::error(settingLabel(std::string(kVariablesSetting) + "." + std::string(name)) +
                   " must be a string; the server supplies nothing for it");
    return nullptr;
}

} // namespace

// With "speed" set to the string "2" and a default of "1" this returns "2"; if it is the number 2,
// an error is logged and "1" comes back. A supplied empty string still counts as supplied and
// replaces the default.
std::string AdMediationService::getRemoteString(std::string_view name, std::string_view defaultValue) {
    const std::string* supplied = suppliedVariable(name);
    ServiceEventLog::append("adMediation", "getRemoteString",
                            std::string(name) + (supplied ? " = \"" + *supplied + "\"" : " not supplied"));
    return supplied ? *supplied : std::string(defaultValue);
}

} // namespace platform
