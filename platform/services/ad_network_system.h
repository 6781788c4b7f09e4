/*
 * Holds the ad units, banners, listeners, the ad on screen and the queue of timed events for one
 * World. The facade reads and changes the public members directly, while the private ones belong
 * to the event flow: calls queue events and pollInput delivers them.
 */
#pragma once
// The ad network's state in one World (internal to platform/services; the
// public face is AdNetwork). It delivers due events with the frame's input.
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/system.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_network_settings.h"

namespace platform {

class World;

class AdNetworkSystem : public System {
public:
    explicit AdNetworkSystem(World& world);
    ~AdNetworkSystem() override;
    static AdNetworkSystem& of(World& world);

    struct Listener {
        int id;
        AdFormat format;
        AdEventKind kind;
        AdNetwork::Handler handler;
    };
    // Both flags false means empty. A load is refused while either is set, so a unit is loading or
    // ready, not both.
    struct FullUnit {
        bool loading = false;
        bool ready = false;
    };
    struct BannerState {
        BannerPosition position = BannerPosition::BottomCenter;
        Color background{1, 1, 1, 1};
        bool visible = false;
    };
    // An event and the real time from which it may be delivered.
    struct Due {
        double at;
        AdEvent event;
    };
    struct Showing {
        AdFormat format;
        std::string adUnitId;
        double shownAt; // real time it went on screen; < 0 until its Displayed event
        FullScreenAdSettings settings;
    };

    void pollInput() override;

    void load(AdFormat format, std::string_view adUnitId, const char* call);
    bool isReady(AdFormat format, std::string_view adUnitId, const char* call);
    void show(AdFormat format, std::string_view adUnitId, const char* call);
    void close();
    void click();
    double now() const;
    std::string unitState(AdFormat format, const std::string& adUnitId, const FullUnit& unit) const;

    // In order of subscription, which is also the order in which handlers are called.
    std::vector<Listener> listeners_;
    // Keyed by format and identifier, so one identifier used for both formats has separate states.
    std::map<std::pair<AdFormat, std::string>, FullUnit> units_;
    std::map<std::string, BannerState> banners_;
    std::optional<Showing> showing_;
    bool debuggerOpen_ = false;

private:
    void deliver(const AdEvent& event);
    void queue(AdEvent event, double at);
    void raise(AdFormat format, AdEventKind kind, std::string_view adUnitId, double at);
    void fail(AdFormat format, AdEventKind kind, std::string_view adUnitId, int code, std::string message);
    FullScreenAdSettings settingsOf(AdFormat format);
    float draw(); // [0, 1), from the service's own seeded generator
    void reportOnce(const std::string& line);

    World& world_;
    std::mt19937 random_;
    // Sorted by time; insert only through queue.
    std::vector<Due> due_;
    std::map<AdFormat, std::size_t> loadCount_;
    std::set<AdFormat> unheardFormats_;
    std::set<std::string> reported_;
    // Meaningful only while an ad is on screen.
    float timeScaleBeforeAd_ = 1;
    int pauseListener_ = 0;
    bool paused_ = false;
    bool heldReported_ = false;
};

} // namespace platform
