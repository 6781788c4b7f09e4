#pragma once
// Sawmilling: the sawmill. Built like every site; once built it has no
// function beyond its scene objects. It owns two persisted values that a game
// reset clears.
#include <string>
#include <vector>

#include "game/buildings/buildable.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace game {

// One step of the sawmill's upgrade path: tuning the scene sets and the
// inspector shows; no game rule reads it.
struct SawmillUpgrade {
    platform::Vec2 value{0, 0};
    std::string text;
    float cost = 0;
    void visitFields(platform::FieldVisitor& v);
};

class Sawmilling : public Buildable {
public:
    // Tuning for wood generation and the log display, kept as scene fields;
    // no game rule reads them.
    float woodgenerationRate = 1;
    float woodgenerationCap = 100;
    float gap = 0.1f;
    std::vector<SawmillUpgrade> upgradepath;
    platform::Ref<platform::Object> stackorigin;
    platform::TemplateRef log;
    std::vector<platform::Ref<platform::Object>> logs;

    void visitFields(platform::FieldVisitor& v) override;

    // Persisted: "SAWMILL_WOOD_STORAGE" and "BUILDING_UPGRADE_INDEX_<costindex>".
    float woodstore() const;
    void setwoodstore(float value);
    int currentupgradeindex() const;
    void setcurrentupgradeindex(int value);

    void OnStart() override;
};

} // namespace game
