/*
 * Trades the player's wood for gold through a panel shown while the player is in the shop.
 * Entering opens the panel and setrates fills it; the button handlers trade through exchange and
 * then fill it again. quoteExchange serves both the small trade's labels and the trade itself, so
 * the two agree for the same wood. The shop holds no amounts: wood and gold live with the player.
 */
#include "game/buildings/shoppable.h"

#include "game/common/interface.h"
#include "game/player/playermovectrl.h"
#include "platform/core/format.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {
float playerwood() {
    auto* player = PLayerMoveCtrl::instance.get();
    return player ? player->woodpool() : 0.0f;
}

// Whole gold for an amount, dropping the fraction; nothing for a value that is
// not a number, and capped where an int ends (a scene rate of 0 or a pool far
// beyond play must not turn into an undefined conversion).
int wholegold(float value) {
    // The negated test also catches NaN, which `value <= 0` would let through.
    if (!(value > 0)) return 0;
    // 2147483520 is the largest float below 2^31, so anything smaller converts to int without
    // overflow.
    if (value >= 2147483520.0f) return 2147483520;
    return platform::truncateToInt(value);
}

// The wood that `gold` costs at `rate`; nothing when no gold is traded.
float woodforgold(int gold, float rate) {
    // A rate of 0 yields no gold, so the division by it is not reached.
    return gold > 0 ? float(gold) / rate : 0.0f;
}
} // namespace

ExchangeQuote quoteExchange(float wood, float rate, float share) {
    // Single-precision throughout: gold is truncated, the wood it costs rounded halves to even.
    ExchangeQuote q;
    // With 257 wood, rate 0.1 and share 0.1, 25.7 wood is offered, 2.57 gold is cut to 2, and 20
    // wood is charged. The fraction costs the player nothing.
    const float traded = wood * share;
    q.gold = wholegold(rate * traded);
    const float cost = woodforgold(q.gold, rate);
    q.wood = cost >= 2147483520.0f ? 2147483520 : platform::roundToIntNearest(cost);
    return q;
}

void Shoppable::visitFields(platform::FieldVisitor& v) {
    Buildable::visitFields(v);
    v("exchangerate", exchangerate);
    v("exchangefactorsmol", exchangefactorsmol);
    v("coin", coin);
    v("coinoffset", coinoffset);
    v("sinngle", sinngle);
    v("total", total);
    v("totalwood", totalwood);
    v("totalgold", totalgold);
    v("smolwood", smolwood);
    v("smolgold", smolgold);
    v("exchangepanel", exchangepanel);
}

void Shoppable::setrates() {
    const float wood = playerwood();
    const int fullgold = wholegold(exchangerate * wood);
    ui::setText(totalwood, platform::formatF0(woodforgold(fullgold, exchangerate)));
    ui::setText(totalgold, platform::formatF0(float(fullgold)));

    // This threshold must match the one in smallExchange, or the labels would promise a different
    // trade. At exactly 100 wood the share is 1, so the small button trades everything.
    const float share = wood > 100 ? exchangefactorsmol : 1.0f;
    const ExchangeQuote small = quoteExchange(wood, exchangerate, share);
    ui::setText(smolgold, std::to_string(small.gold));
    ui::setText(smolwood, std::to_string(small.wood));

    ui::setInteractable(sinngle, wood >= 100);
    // The full trade needs one whole gold: at rate 0.1, 9 wood gives 0.9 and leaves the button
    // off.
    ui::setInteractable(total, fullgold > 0);
}

void Shoppable::exchange(float factor) {
    auto* player = PLayerMoveCtrl::instance.get();
    if (!player) return;
    // Quoted afresh from the pool, so wood gained since the panel was filled counts too.
    const ExchangeQuote q = quoteExchange(player->woodpool(), exchangerate, factor);
    platform::StoreBatch batch("trade");
    player->GoldResourceCtrl(float(q.gold));
    player->woodResourceCtrl(-float(q.wood));
    if (factor == 1.0f) ui::setActive(exchangepanel, false);
    startRoutine(gencoins());
}

void Shoppable::smallExchange() {
    exchange(playerwood() > 100 ? exchangefactorsmol : 1.0f);
    setrates();
}

void Shoppable::fullExchange() {
    auto* player = PLayerMoveCtrl::instance.get();
    // While graduallywooding is set, the click does nothing and the panel stays open.
    if (player && player->graduallywooding) return;
    ui::setActive(exchangepanel, false);
    exchange(1);
    setrates();
}

platform::Routine Shoppable::gencoins() {
    for (int i = 0; i < kCoinsPerExchange; ++i) {
        if (!coin.empty()) {
            platform::Object* c = platform::Resources::instantiate(
                coin.name, transform().position() + coinoffset, transform().rotation());
            if (c) c->setActive(true);
        }
        // The wait runs even when no coin template is set.
        co_await platform::waitSeconds(kCoinInterval);
    }
}

void Shoppable::OnStart() {
    Buildable::OnStart();
    ui::addClickHandler(sinngle, *this, [this] { smallExchange(); });
    ui::addClickHandler(total, *this, [this] { fullExchange(); });
}

void Shoppable::functionalityEnter() {
    ui::setActive(exchangepanel, true);
    setrates();
}

void Shoppable::functionalityExit() {
    ui::setActive(exchangepanel, false);
}

} // namespace game
