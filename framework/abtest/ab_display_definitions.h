#pragma once
// One candidate value of an A/B key, as the A/B test panel offers it.
#include <string>

#include "platform/core/fields.h"

namespace KestroSDK {

struct ABDisplayDefinitions {
    std::string value;        // the value as stored
    std::string significance; // the panel's label for it; empty: the panel shows `value`

    void visitFields(platform::FieldVisitor& v) {
        v("value", value);
        v("significance", significance);
    }
};

} // namespace KestroSDK
