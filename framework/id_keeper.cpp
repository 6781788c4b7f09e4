#include "framework/id_keeper.h"

#include "platform/core/application.h"

namespace KestroSDK {

IDKeeper::IDKeeper(std::string androidID, std::string iosID)
    : androidID(std::move(androidID)), iosID(std::move(iosID)) {}

const std::string& IDKeeper::id() const {
    return platform::Application::isIOS() ? iosID : androidID;
}

void IDKeeper::visitFields(platform::FieldVisitor& v) {
    v("androidID", androidID);
    v("iosID", iosID);
}

} // namespace KestroSDK
