#pragma once
// A pair of per-platform identifiers (ad units, attribution tokens), set in
// the scene or by a module. `id` picks the one for the running platform.
#include <string>

#include "platform/core/fields.h"

namespace KestroSDK {

class IDKeeper {
public:
    IDKeeper() = default;
    IDKeeper(std::string androidID, std::string iosID);

    // The iOS identifier on the "IPhonePlayer" platform, the Android one everywhere else.
    const std::string& id() const;
    bool isValid() const { return !id().empty(); }
    operator const std::string&() const { return id(); }

    void visitFields(platform::FieldVisitor& v);

private:
    std::string androidID;
    std::string iosID;
};

} // namespace KestroSDK
