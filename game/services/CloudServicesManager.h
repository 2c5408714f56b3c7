// The game's door to analytics, remote settings and crash reporting: checks the
// services at start-up, installs the default remote values and fetches the
// remote ones, then answers typed remote-setting queries (built-in defaults
// while not ready) and sends events and user properties once ready.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"

namespace game {

class CloudServicesManager : public engine::Behaviour {
public:
    [[nodiscard]] static CloudServicesManager* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<CloudServicesManager> _instance;

    // Raised once per start-up with success.
    static inline engine::Event<bool> OnServicesInitialized;
    static inline engine::Event<bool> OnRemoteConfigInitialized;

    // Start-up, in this order (the start-up flow waits for each event).
    void InitializeApp();
    static void InitializeRemoteConfig();

    [[nodiscard]] static bool IsReady() { return _ready; }
    // Written into crash reports; the app sets its build version at start-up.
    static inline std::string appVersion = "unknown";

    [[nodiscard]] static double GetInterstitialDelay();
    [[nodiscard]] static double GetInterstitialInterval();
    [[nodiscard]] static int GetRewardedCoins();
    [[nodiscard]] static bool GetRewardedCoinsEnabled();
    [[nodiscard]] static bool GetWatchAndMultiplyEnabled();
    [[nodiscard]] static bool GetWatchAndContinueEnabled();
    [[nodiscard]] static int GetFbCoins();
    [[nodiscard]] static bool GetFbCoinsEnabled();

    static void LogEvent(std::string_view eventName);
    // An analytics event with one parameter ("level_start", "level_name", "free_ride_City").
    static void LogEvent(std::string_view eventName, std::string_view parameterName,
                         std::string_view parameterValue);
    static void LogButton(std::string_view buttonName);
    // Tags this player with a named value (the selected motorbike, the country).
    static void SetUserProperty(std::string_view name, std::string_view value);

    // Every event the game asked to send in this process, ready or not, as
    // "event:parameter=value" (or "event"; a button as
    // "select_content:content_type=button,item_id=name"): what the game did, for tests.
    // Whether it reached the analytics service shows in its sink file.
    static const std::vector<std::string>& LoggedEvents() { return _loggedEvents; }
    static void ResetState();

protected:
    void Awake() override;

private:
    static double GetDoubleValue(const std::string& key, double defaultValue);
    static int GetIntValue(const std::string& key, int defaultValue);
    static bool GetBoolValue(const std::string& key, bool defaultValue);

    static inline bool _ready = false;
    static inline bool _appAvailable = false;
    static inline std::vector<std::string> _loggedEvents;
};

}  // namespace game
