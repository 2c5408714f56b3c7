// Stand-in for the advertising SDK: interstitial, rewarded and banner adverts
// that load after a latency with a fill rate and a failure rate ([ads] in
// config/lanesplit.toml). Load results come on a service thread and reach the
// caller on the main thread. A shown full-screen advert is a state with a
// countdown and a close button; the window draws it, headless runs close it
// by setting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ServiceWorker;

enum class AdKind : std::uint8_t { Interstitial, Rewarded, Banner };
enum class BannerPosition : std::uint8_t { Bottom, BottomLeft, BottomRight };

struct AdServiceConfig {
    double latencySeconds = 1.0;
    double fillRate = 1.0;             // share of loads that get an advert (0..1)
    double failureRate = 0.0;          // share of loads that fail with a network error (0..1)
    float interstitialSeconds = 5.0f;  // countdown before the close button counts as watched
    float rewardedSeconds = 15.0f;
    // Headless: close a full-screen advert as soon as its countdown ends.
    bool autoClose = true;
    bool initializeSucceeds = true;
    // The first loads of each kind that fail with "no fill" whatever the rates
    // (to try the retry waits and their reset).
    int failFirstLoads = 0;  // false: the SDK reports completion without a status
    std::uint32_t seed = 1;

    static AdServiceConfig FromSettings();
};

// An advert handle; 0 is none.
using AdvertId = std::uint64_t;

struct AdLoadResult {
    AdvertId advert = 0;
    std::string error;  // empty on success
};

struct AdShowHandlers {
    std::function<void()> onReward;  // rewarded only, once the countdown has run out
    std::function<void()> onClosed;
    std::function<void(const std::string&)> onFailedToShow;
};

// The full-screen advert on screen now.
struct ShownAdvert {
    AdvertId advert = 0;
    AdKind kind = AdKind::Interstitial;
    float secondsLeft = 0.0f;  // countdown; the reward is earned when it reaches 0
    bool rewardEarned = false;
};

// A loaded banner as it would be drawn.
struct BannerState {
    AdvertId advert = 0;
    int widthDp = 0;
    BannerPosition position = BannerPosition::Bottom;
    bool visible = false;
};

class AdService {
public:
    explicit AdService(AdServiceConfig config);
    ~AdService();

    static AdService& Current();
    static void Configure(const AdServiceConfig& config);
    static void ResetState();

    // `done(hasStatus)` on the main thread.
    void Initialize(std::vector<std::string> testDeviceIds, std::function<void(bool)> done);
    [[nodiscard]] const std::vector<std::string>& TestDeviceIds() const;

    // Loads an advert of `kind` for the advert unit; `done` on the main thread.
    // Banners carry their width in density-independent units and position.
    void Load(AdKind kind, const std::string& unitId, std::function<void(AdLoadResult)> done,
              int bannerWidthDp = 0, BannerPosition position = BannerPosition::Bottom);
    [[nodiscard]] int LoadCount(AdKind kind) const;

    // A loaded full-screen advert not yet shown.
    [[nodiscard]] bool CanShow(AdvertId advert) const;
    void Show(AdvertId advert, AdShowHandlers handlers);
    void Destroy(AdvertId advert);

    [[nodiscard]] const std::optional<ShownAdvert>& Showing() const { return _showing; }
    // The close button: ends the advert shown now (early, for a rewarded one,
    // means no reward).
    void Close();
    // Runs the countdown of the shown advert by real seconds; main thread, once a frame.
    void Tick(float realSeconds);

    void SetBannerVisible(AdvertId banner, bool visible);
    [[nodiscard]] std::optional<BannerState> Banner() const;
    // Width of the screen in density-independent units, insets ignored.
    [[nodiscard]] static int DeviceSafeWidthDp();

    void WaitIdle();

private:
    struct State;
    AdServiceConfig _config;
    std::shared_ptr<State> _state;
    std::optional<ShownAdvert> _showing;
    AdShowHandlers _showHandlers;
    std::unique_ptr<ServiceWorker> _worker;
};

}  // namespace engine
