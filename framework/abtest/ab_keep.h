#pragma once
// The scene-set definition of one A/B key.
#include <memory>
#include <string>
#include <vector>

#include "framework/abtest/ab_display_definitions.h"
#include "framework/abtest/ab_type.h"
#include "platform/core/fields.h"

namespace KestroSDK {

class HardAB;

struct ABKeep {
    std::string title; // the remote variable's name; the store key is "AB_KEY_" + title
    ABtype ab_type{};  // the key the game asks for
    bool disable_iOS = false;
    bool disable_Android = false; // the definition is skipped entirely
    bool isVolatile = false;      // take the remote value at every start, not only the first
    std::string editorDefaultValue;
    std::vector<ABDisplayDefinitions> displayDefinitions; // candidates for the test panel
    // The value made for this key when the A/B values are built; none before, or when disabled.
    std::shared_ptr<HardAB> hardAB;

    void visitFields(platform::FieldVisitor& v) {
        v("title", title);
        // A key has no name in this game: it is read and written as its number.
        static_assert(sizeof(ABtype) == sizeof(std::int32_t));
        v.visit("ab_type", platform::FieldRef{platform::FieldKind::Int, &ab_type});
        v("disable_iOS", disable_iOS);
        v("disable_Android", disable_Android);
        v("isVolatile", isVolatile);
        v("editorDefaultValue", editorDefaultValue);
        v("displayDefinitions", displayDefinitions);
    }
};

} // namespace KestroSDK
