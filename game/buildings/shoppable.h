#pragma once
// Shoppable: the shop. Once built, standing in it opens an exchange panel that
// turns the player's wood into gold at `exchangerate`, all at once or a share
// at a time, and every exchange pops ten coins out of the shop for show.
#include "game/buildings/buildable.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace platform {
class Button;
}

namespace game {

// What one exchange of a share of the wood gives and takes.
struct ExchangeQuote {
    int gold = 0; // trunc(rate × (wood × share))
    int wood = 0; // nearest(gold ÷ rate), halves to even
};
ExchangeQuote quoteExchange(float wood, float rate, float share);

class Shoppable : public Buildable {
public:
    float exchangerate = 0.1f;       // gold per unit of wood
    float exchangefactorsmol = 0.1f; // share traded by the small exchange above 100 wood
    platform::TemplateRef coin;
    platform::Vec3 coinoffset{0, 0, 0};      // relative to the shop's position
    platform::Ref<platform::Button> sinngle; // the small exchange
    platform::Ref<platform::Button> total;   // the full exchange
    platform::Ref<platform::Label> totalwood;
    platform::Ref<platform::Label> totalgold;
    platform::Ref<platform::Label> smolwood;
    platform::Ref<platform::Label> smolgold;
    platform::Ref<platform::Object> exchangepanel;

    void visitFields(platform::FieldVisitor& v) override;

    // Fills the panel from the player's wood.
    void setrates();
    // Trades the share `factor` of the player's wood for gold.
    void exchange(float factor);
    // Button handlers.
    void smallExchange();
    void fullExchange();
    // Ten coins, 0.1 s apart.
    platform::Routine gencoins();

    void OnStart() override;
    void functionalityStay() override {}
    void functionalityEnter() override;
    void functionalityExit() override;

    static constexpr int kCoinsPerExchange = 10;
    static constexpr float kCoinInterval = 0.1f;
};

} // namespace game
