/*
 * Simulates an ad network for one World. The static facade at the end forwards calls to that
 * World's AdNetworkSystem, which changes unit state and puts answers into a queue ordered by real
 * time. Each frame pollInput takes out what is due and hands it to deliver, which updates the
 * state first and then calls the listeners. An ad therefore has to be loaded, its Loaded event
 * delivered, then shown and its Displayed event delivered before it can be clicked or closed. Load
 * outcomes and display failures draw from one seeded generator, so the order of calls affects the
 * results.
 */
#include "platform/services/ad_network.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/exception_text.h"
#include "platform/core/format.h"
#include "platform/core/process_context.h"
#include "platform/core/settings.h"
#include "platform/core/sound_cues.h"
#include "platform/core/world.h"
#include "platform/services/ad_network_settings.h"
#include "platform/services/ad_network_system.h"
#include "platform/services/service_event_log.h"

namespace platform {

namespace {

constexpr std::string_view kService = "adMediation";
constexpr int kNoFill = 204;
constexpr int kAdShowing = 1;
constexpr int kNotLoaded = 2;
constexpr int kDisplayError = 3;

// Listener ids are unique in the process, so removing a stale one never hits another World's listener.
// A slot of the process context that the reset leaves alone, as handles are.
struct ListenerIds {
    // Counting starts at 1, so 0 is not handed out as the ids count up.
    int next = 1;
};

std::string unitDetail(std::string_view adUnitId) {
    return "unit=" + adUnitName(adUnitId);
}

std::string colorText(Color c) {
    // Clamping first keeps each channel within two hex digits, and adding 0.5 rounds to nearest:
    // 0.5 becomes 128, written as 80.
    auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Ten bytes hold the '#', eight hex digits and the terminating null.
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return text;
}

std::string eventDetail(const AdEvent& e) {
    std::string detail = unitDetail(e.adUnitId);
    // Only failures, rewards and revenue carry extra data; the other kinds are logged with the
    // unit alone.
    switch (e.kind) {
    case AdEventKind::LoadFailed:
    case AdEventKind::DisplayFailed:
        detail += ", code " + std::to_string(e.errorCode) + ": " + e.errorMessage;
        break;
    case AdEventKind::RewardReceived:
        detail += ", " + std::to_string(e.rewardAmount) + " " + e.rewardLabel;
        break;
    case AdEventKind::RevenuePaid:
        detail += ", " + formatFloat(float(e.revenue)) + " USD";
        break;
    default:
        break;
    }
    return detail;
}

} // namespace

AdNetworkSystem::AdNetworkSystem(World& world)
    : world_(world), random_(std::uint32_t(Settings::global().getNumber("services.randomSeed", 1))) {
    // The callback captures this, so it must be removed before the system goes away; the
    // destructor does that with the stored id.
    pauseListener_ = Application::addPauseListener([this](bool paused) {
        paused_ = paused;
        // Resuming rearms the notice in pollInput, so each pause that holds back events is logged
        // once.
        if (!paused) heldReported_ = false;
    });
}

AdNetworkSystem::~AdNetworkSystem() {
    Application::removePauseListener(pauseListener_);
}

AdNetworkSystem& AdNetworkSystem::of(World& world) {
    return world.system<AdNetworkSystem>();
}

double AdNetworkSystem::now() const {
    // Real time is needed here because a shown ad sets the game's time scale to 0; on game time
    // its play length would not advance.
    return world_.clock().realtimeSinceStartup();
}

float AdNetworkSystem::draw() {
    // Keeps the top 24 bits and multiplies by 2^-24. A float holds 24 bits exactly, so the largest
    // result is 16777215/16777216 and never rounds up to 1.
    return float(random_() >> 8) * (1.0f / 16777216.0f);
}

void AdNetworkSystem::reportOnce(const std::string& line) {
    // insert reports whether the line is new, so an identical line reaches the console once per
    // system.
    if (reported_.insert(line).second) Console::error(line);
}

FullScreenAdSettings AdNetworkSystem::settingsOf(AdFormat format) {
    // Settings are read again on every call, so a changed value applies to the next load or show.
    // A bad value would be reported each time without reportOnce.
    return readFullScreenAdSettings(format, [this](const std::string& line) { reportOnce(line); });
}

// pollInput relies on this order: it looks only at the front to see whether anything is due, and
// takes events up to the first later one. With 1.0, 2.0 and 2.0 queued, another 2.0 goes last.
void AdNetworkSystem::queue(AdEvent event, double at) {
    // Kept in due order; events due together keep the order they were raised in.
    auto it = std::upper_bound(due_.begin(), due_.end(), at, [](double t, const Due& d) { return t < d.at; });
    due_.insert(it, Due{at, std::move(event)});
}

void AdNetworkSystem::raise(AdFormat format, AdEventKind kind, std::string_view adUnitId, double at) {
    AdEvent e;
    e.kind = kind;
    e.format = format;
    e.adUnitId = std::string(adUnitId);
    queue(std::move(e), at);
}

void AdNetworkSystem::fail(AdFormat format, AdEventKind kind, std::string_view adUnitId, int code,
                           std::string message) {
    AdEvent e;
    e.kind = kind;
    e.format = format;
    e.adUnitId = std::string(adUnitId);
    e.errorCode = code;
    e.errorMessage = std::move(message);
    // Due at once, but still delivered by a later pollInput, so the caller never hears of the
    // failure inside its own call.
    queue(std::move(e), now());
}

void AdNetworkSystem::load(AdFormat format, std::string_view adUnitId, const char* call) {
    // The first load creates the unit's entry, which is what makes it appear in AdNetwork::units.
    FullUnit& unit = units_[{format, std::string(adUnitId)}];
    std::string detail = unitDetail(adUnitId);
    // A repeated load raises no event of its own. A caller must not count on one answer per call,
    // only on one per accepted load.
    if (unit.ready || unit.loading) {
        ServiceEventLog::append(
            kService, call,
            detail + (unit.ready ? ", ignored: an ad is loaded" : ", ignored: already loading"));
        return;
    }
    FullScreenAdSettings s = settingsOf(format);
    // Counted per format, not per unit, and only for accepted loads, so two interstitial units
    // share one fillSequence.
    std::size_t n = loadCount_[format]++;
    // With fillSequence {false, true} the first load fails, the second fills and the third draws
    // against fillRate. No number is drawn while the sequence lasts. As draw stays below 1, a rate
    // of 1 always fills and a rate of 0 never does.
    bool fills = n < s.fillSequence.size() ? bool(s.fillSequence[n]) : draw() < s.fillRate;
    // Stays set until deliver handles the answer, which blocks a second load of the unit
    // meanwhile.
    unit.loading = true;
    AdEvent e;
    e.format = format;
    e.adUnitId = std::string(adUnitId);
    if (fills) {
        e.kind = AdEventKind::Loaded;
    } else {
        e.kind = AdEventKind::LoadFailed;
        e.errorCode = kNoFill;
        e.errorMessage = "No Fill";
    }
    ServiceEventLog::append(kService, call,
                            detail + ", answer in " + formatFloat(s.loadSeconds) +
                                " s real time, game time " + formatFloat(float(world_.clock().time())));
    // The outcome is already decided; only its delivery waits. A load at 10.0 s with loadSeconds
    // 0.5 is due at 10.5 s.
    queue(std::move(e), now() + double(s.loadSeconds));
}

bool AdNetworkSystem::isReady(AdFormat format, std::string_view adUnitId, const char* call) {
    // find leaves the map alone, so asking about a unit that was never loaded does not create an
    // entry for it.
    auto it = units_.find({format, std::string(adUnitId)});
    bool ready = it != units_.end() && it->second.ready;
    ServiceEventLog::append(kService, call, unitDetail(adUnitId) + ", " + formatBool(ready));
    return ready;
}

void AdNetworkSystem::show(AdFormat format, std::string_view adUnitId, const char* call) {
    ServiceEventLog::append(kService, call, unitDetail(adUnitId));
    // showing_ is set from a successful show until close, so this also refuses a second ad while
    // the first is still opening. The refused unit keeps its loaded ad.
    if (showing_) {
        fail(format, AdEventKind::DisplayFailed, adUnitId, kAdShowing, "another ad is on screen");
        return;
    }
    auto it = units_.find({format, std::string(adUnitId)});
    if (it == units_.end() || !it->second.ready) {
        fail(format, AdEventKind::DisplayFailed, adUnitId, kNotLoaded, "no ad is loaded");
        return;
    }
    // The loaded ad is used up before the failure draw, so a display that fails there also needs a
    // new load.
    it->second.ready = false;
    FullScreenAdSettings s = settingsOf(format);
    // Testing the rate first avoids a draw when failures are off, which would otherwise shift the
    // outcomes of later loads.
    if (s.displayFailRate > 0 && draw() < s.displayFailRate) {
        fail(format, AdEventKind::DisplayFailed, adUnitId, kDisplayError, "the ad could not be displayed");
        return;
    }
    // The -1 marks the ad as opening until deliver sets the real time. The settings are copied in,
    // so later changes do not affect an ad already under way.
    showing_ = Showing{format, std::string(adUnitId), -1, s};
    raise(format, AdEventKind::Displayed, adUnitId, now());
    if (format == AdFormat::Rewarded) {
        AdEvent paid;
        paid.kind = AdEventKind::RevenuePaid;
        paid.format = format;
        paid.adUnitId = std::string(adUnitId);
        paid.revenue = 0.01;
        // Queued behind Displayed; events with equal times keep their order, so listeners hear of
        // the display first.
        queue(std::move(paid), now());
    }
}

void AdNetworkSystem::close() {
    // An ad that is still opening cannot be closed, so its Displayed event always comes before
    // Hidden.
    if (!showing_ || showing_->shownAt < 0) {
        ServiceEventLog::append(kService, "closeAd", "ignored: no ad is on screen");
        return;
    }
    // The data is moved out so that showing_ can be cleared at once; a listener of Hidden can then
    // show the next ad.
    Showing shown = std::move(*showing_);
    showing_.reset();
    playSound(world_, "ad_close");
    const float played = float(now() - shown.shownAt);
    // A rewarded ad of 10 s closed after 6 s is not watched, so only Hidden follows. Closed at 10
    // s or later, it pays if paysReward is set.
    const bool watched = played >= shown.settings.adSeconds;
    ServiceEventLog::append(kService, "closeAd",
                            unitDetail(shown.adUnitId) + ", played " +
                                formatFloat(std::min(played, shown.settings.adSeconds)) + " of " +
                                formatFloat(shown.settings.adSeconds) + " s");
    const bool pays = shown.format == AdFormat::Rewarded && watched && shown.settings.paysReward;
    AdEvent reward;
    reward.kind = AdEventKind::RewardReceived;
    reward.format = shown.format;
    reward.adUnitId = shown.adUnitId;
    reward.rewardLabel = "coins";
    reward.rewardAmount = 1;
    // The reward goes before or after Hidden purely by the order of these queue calls. Games may
    // see either order, which the rewardOrder setting selects.
    if (pays && shown.settings.rewardBeforeHidden) queue(reward, now());
    raise(shown.format, AdEventKind::Hidden, shown.adUnitId, now());
    if (pays && !shown.settings.rewardBeforeHidden) queue(reward, now());
    // The game goes on, unless something else changed its time scale meanwhile.
    if (world_.clock().timeScale() == 0) world_.clock().setTimeScale(timeScaleBeforeAd_);
}

void AdNetworkSystem::click() {
    if (!showing_ || showing_->shownAt < 0) return;
    // Each click raises its own event, with no limit per ad.
    raise(showing_->format, AdEventKind::Clicked, showing_->adUnitId, now());
}

void AdNetworkSystem::pollInput() {
    // Without a window nobody closes the ad: one shown at 12.0 s for 5 s closes in the first poll
    // at or after 17.0 s. This runs before the queue check so that its events can go out in the
    // same frame.
    if (showing_ && showing_->shownAt >= 0 && Application::headless() &&
        now() >= showing_->shownAt + double(showing_->settings.adSeconds))
        close();
    if (due_.empty() || due_.front().at > now()) return;
    // Held events stay in the queue with their old times, so after the pause they all come due
    // together, still in order.
    if (paused_) {
        if (!heldReported_) {
            heldReported_ = true;
            ServiceEventLog::append(kService, "eventsHeld", "the application is paused");
            Console::info("ad mediation: ad events wait until the application resumes");
        }
        return;
    }
    // Only what is due now; events raised by a listener wait for the next frame.
    auto end = std::find_if(due_.begin(), due_.end(), [&](const Due& d) { return d.at > now(); });
    // Due events leave the queue before any is delivered, because listeners may call load or show,
    // which insert into due_ and would invalidate iterators into it.
    std::vector<Due> ready(std::make_move_iterator(due_.begin()), std::make_move_iterator(end));
    due_.erase(due_.begin(), end);
    for (Due& d : ready) deliver(d.event);
}

void AdNetworkSystem::deliver(const AdEvent& e) {
    // State changes come before the listeners run, so a Loaded listener that calls show at once
    // finds the unit ready. A failed show of a unit that was never loaded has no entry here.
    if (auto it = units_.find({e.format, e.adUnitId}); it != units_.end()) {
        if (e.kind == AdEventKind::Loaded) it->second.ready = true;
        if (e.kind == AdEventKind::Loaded || e.kind == AdEventKind::LoadFailed) it->second.loading = false;
    }
    if (e.kind == AdEventKind::Displayed && showing_ && showing_->shownAt < 0) {
        // Play time counts from the delivery of Displayed, not from the call to show, so a pause
        // in between does not shorten the ad.
        showing_->shownAt = now();
        // Saved before the clock is stopped, for close to restore. If the game had already stopped
        // its time, 0 is saved and the game stays stopped afterwards.
        timeScaleBeforeAd_ = world_.clock().timeScale();
        world_.clock().setTimeScale(0);
    }
    // Handlers may subscribe or unsubscribe and so change listeners_, hence the loop runs over a
    // copy. A listener added during delivery does not get this event.
    std::vector<Listener> listeners;
    for (const Listener& l : listeners_)
        if (l.format == e.format && l.kind == e.kind) listeners.push_back(l);
    std::string name = std::string(adFormatName(e.format)) + adEventName(e.kind);
    std::string detail = eventDetail(e);
    if (listeners.empty()) {
        detail += ", no listener";
        // The console warning comes once per format, while the event log notes each unheard event.
        if (unheardFormats_.insert(e.format).second)
            Console::warning(std::string("ad mediation: nothing listens to ") + adFormatName(e.format) +
                             " ad events; " + name + " and later ones go unheard");
    }
    ServiceEventLog::append(kService, name, detail);
    for (const Listener& l : listeners) {
        // A listener may unsubscribe another one meanwhile.
        if (std::none_of(listeners_.begin(), listeners_.end(),
                         [&](const Listener& x) { return x.id == l.id; }))
            continue;
        try {
            l.handler(e);
        } catch (...) {
            // A throwing handler is reported and skipped, so the remaining listeners and events
            // are still served.
            Console::error("ad mediation: a listener of " + name + " failed: " + currentExceptionText());
        }
    }
}

std::string AdNetworkSystem::unitState(AdFormat format, const std::string& adUnitId,
                                       const FullUnit& unit) const {
    // Checked first because show has already cleared ready; the unit on screen would otherwise
    // read as empty.
    if (showing_ && showing_->format == format && showing_->adUnitId == adUnitId)
        return showing_->shownAt < 0 ? "opening" : "showing";
    return unit.ready ? "ready" : unit.loading ? "loading" : "empty";
}

// ---- the facade ----

namespace {
AdNetworkSystem& network() {
    return AdNetworkSystem::of(World::current());
}
} // namespace

int AdNetwork::subscribe(AdFormat format, AdEventKind kind, Handler handler) {
    // The id comes from the process, while the listener itself belongs to the current World's
    // system.
    int id = ProcessContext::current().kept<ListenerIds>().next++;
    network().listeners_.push_back({id, format, kind, std::move(handler)});
    ServiceEventLog::append(kService, "subscribe", std::string(adFormatName(format)) + adEventName(kind));
    return id;
}

// Looks only in the current World. Without a World or an ad system, or with an unknown id, it does
// nothing, so calling it late or twice is harmless.
void AdNetwork::unsubscribe(int id) {
    World* world = World::currentOrNull();
    AdNetworkSystem* s = world ? world->findSystem<AdNetworkSystem>() : nullptr;
    if (!s) return;
    std::erase_if(s->listeners_, [id](const AdNetworkSystem::Listener& l) { return l.id == id; });
}

void AdNetwork::loadInterstitial(std::string_view adUnitId) {
    network().load(AdFormat::Interstitial, adUnitId, "loadInterstitial");
}
bool AdNetwork::isInterstitialReady(std::string_view adUnitId) {
    return network().isReady(AdFormat::Interstitial, adUnitId, "isInterstitialReady");
}
void AdNetwork::showInterstitial(std::string_view adUnitId) {
    network().show(AdFormat::Interstitial, adUnitId, "showInterstitial");
}
void AdNetwork::loadRewardedAd(std::string_view adUnitId) {
    network().load(AdFormat::Rewarded, adUnitId, "loadRewardedAd");
}
bool AdNetwork::isRewardedAdReady(std::string_view adUnitId) {
    return network().isReady(AdFormat::Rewarded, adUnitId, "isRewardedAdReady");
}
void AdNetwork::showRewardedAd(std::string_view adUnitId) {
    network().show(AdFormat::Rewarded, adUnitId, "showRewardedAd");
}

void AdNetwork::createBanner(std::string_view adUnitId, BannerPosition position) {
    // Creating a banner again reuses its entry: it moves and is hidden, but keeps the background
    // colour set earlier.
    auto& banner = network().banners_[std::string(adUnitId)];
    banner.position = position;
    banner.visible = false;
    ServiceEventLog::append(
        kService, "createBanner",
        unitDetail(adUnitId) + (position == BannerPosition::BottomCenter ? ", BottomCenter" : ", TopCenter"));
}

namespace {
// The banner of a unit, or none (logged as ignored).
AdNetworkSystem::BannerState* bannerFor(std::string_view adUnitId, const char* call,
                                        const std::string& detail) {
    // Uses find rather than operator[], so calls for a unit without createBanner do not create a
    // banner by accident.
    auto& banners = network().banners_;
    auto it = banners.find(std::string(adUnitId));
    if (it == banners.end()) {
        ServiceEventLog::append(kService, call, detail + ", ignored: no banner was created for this unit");
        return nullptr;
    }
    ServiceEventLog::append(kService, call, detail);
    // The pointer leads into the map, and the callers use it at once, before any other call could
    // change the map.
    return &it->second;
}
} // namespace

void AdNetwork::setBannerBackgroundColor(std::string_view adUnitId, Color color) {
    if (auto* b =
            bannerFor(adUnitId, "setBannerBackgroundColor", unitDetail(adUnitId) + ", " + colorText(color)))
        b->background = color;
}
void AdNetwork::showBanner(std::string_view adUnitId) {
    if (auto* b = bannerFor(adUnitId, "showBanner", unitDetail(adUnitId))) b->visible = true;
}
void AdNetwork::hideBanner(std::string_view adUnitId) {
    if (auto* b = bannerFor(adUnitId, "hideBanner", unitDetail(adUnitId))) b->visible = false;
}

void AdNetwork::showMediationDebugger() {
    network().debuggerOpen_ = true;
    ServiceEventLog::append(kService, "showMediationDebugger");
}

std::optional<FullScreenAdView> AdNetwork::fullScreenAd() {
    World* world = World::currentOrNull();
    AdNetworkSystem* s = world ? world->findSystem<AdNetworkSystem>() : nullptr;
    // An ad that is still opening counts as none, matching close and click, which ignore it too.
    if (!s || !s->showing_ || s->showing_->shownAt < 0) return std::nullopt;
    const auto& shown = *s->showing_;
    FullScreenAdView v;
    v.format = shown.format;
    v.unitName = adUnitName(shown.adUnitId);
    v.adSeconds = shown.settings.adSeconds;
    // Stops at 0 once the ad has played out: for a 10 s ad, 4 s gives 6 left and 12 s gives 0.
    v.secondsLeft = std::max(0.0f, shown.settings.adSeconds - float(s->now() - shown.shownAt));
    // Tells whether the ad would pay at its end, not that the reward is already earned;
    // secondsLeft tells that.
    v.paysOnEnd = shown.format == AdFormat::Rewarded && shown.settings.paysReward;
    return v;
}

void AdNetwork::closeFullScreenAd() {
    network().close();
}
void AdNetwork::clickFullScreenAd() {
    network().click();
}

std::vector<BannerView> AdNetwork::visibleBanners() {
    std::vector<BannerView> out;
    World* world = World::currentOrNull();
    AdNetworkSystem* s = world ? world->findSystem<AdNetworkSystem>() : nullptr;
    if (!s) return out;
    // Banners come in the map's order, sorted by unit identifier rather than by creation.
    for (auto& [id, b] : s->banners_)
        if (b.visible) out.push_back({adUnitName(id), b.position, b.background});
    return out;
}

bool AdNetwork::mediationDebuggerOpen() {
    World* world = World::currentOrNull();
    AdNetworkSystem* s = world ? world->findSystem<AdNetworkSystem>() : nullptr;
    return s && s->debuggerOpen_;
}
void AdNetwork::closeMediationDebugger() {
    network().debuggerOpen_ = false;
}

std::vector<AdUnitView> AdNetwork::units() {
    std::vector<AdUnitView> out;
    World* world = World::currentOrNull();
    AdNetworkSystem* s = world ? world->findSystem<AdNetworkSystem>() : nullptr;
    if (!s) return out;
    // Lists each full-screen unit for which load was called, then the banners. An identifier
    // loaded under both formats appears twice.
    for (auto& [key, unit] : s->units_)
        out.push_back({key.first, adUnitName(key.second), s->unitState(key.first, key.second, unit)});
    for (auto& [id, b] : s->banners_)
        out.push_back({AdFormat::Banner, adUnitName(id), b.visible ? "shown" : "hidden"});
    return out;
}

ScreenRect bannerRect(BannerPosition position, int screenWidth, int screenHeight) {
    // On a 1080 x 1920 screen the scale is 3, so the banner is 960 x 150 at x 60, with y 0 at the
    // bottom or 1770 at the top.
    const float scale = float(screenWidth) / 360.0f;
    ScreenRect r;
    r.width = 320.0f * scale;
    r.height = 50.0f * scale;
    r.x = (float(screenWidth) - r.width) / 2;
    r.y = position == BannerPosition::BottomCenter ? 0 : float(screenHeight) - r.height;
    return r;
}

} // namespace platform
