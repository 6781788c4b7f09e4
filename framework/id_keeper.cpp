/*
 * Holds two identifiers and picks one on each read by the running platform; both go to field
 * visitors marked as secret.
 */
#include "framework/id_keeper.h"

#include "platform/core/application.h"

namespace KestroSDK {

IDKeeper::IDKeeper(std::string android, std::string ios)
    : androidID(std::move(android)), iosID(std::move(ios)) {}

const std::string& IDKeeper::id() const {
    return platform::Application::isIOS() ? iosID : androidID;
}

void IDKeeper::visitFields(platform::FieldVisitor& v) {
    v.secret("androidID", androidID);
    v.secret("iosID", iosID);
}

} // namespace KestroSDK
