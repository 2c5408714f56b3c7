// The start-up chain of the cloud services, typed remote settings with built-in defaults,
// and analytics events that are sent only once the services are ready.
#include "game/services/CloudServicesManager.h"

#include <fmt/format.h>

#include <limits>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/net/HttpClient.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/ServiceWorker.h"
#include "engine/services/Settings.h"

namespace game {
namespace {

// Both 60000 ms: the fetch time-out and the shortest time between two fetches.
constexpr std::int64_t FetchTimeoutMs = 60000;
constexpr std::int64_t MinimumFetchIntervalMs = 60000;

// Each default below is used twice: in the table handed to the remote service, and as the fallback
// of its getter. A getter therefore gives the same answer before the service is ready and after,
// until a fetched value replaces it.
constexpr double DefaultInterstitialDelay = 0.0;
constexpr double DefaultInterstitialInterval = 60.0;
constexpr int DefaultRewardedCoins = 5000;
constexpr bool DefaultRewardedCoinsEnabled = true;
constexpr bool DefaultWatchAndMultiply = true;
constexpr bool DefaultWatchAndContinue = true;
constexpr int DefaultFbCoins = 2500;
constexpr bool DefaultFbCoinsEnabled = true;

// The keys must match, letter for letter, the strings the getters further down ask for. The coin
// counts are widened to 64 bits, the integer type the int getter later converts from.
std::map<std::string, engine::RemoteValue> Defaults() {
    return {
        {"interstitial_delay", DefaultInterstitialDelay},
        {"interstitial_interval", DefaultInterstitialInterval},
        {"rewarded_coins", std::int64_t{DefaultRewardedCoins}},
        {"rewarded_coins_enabled", DefaultRewardedCoinsEnabled},
        {"watch_and_multiply", DefaultWatchAndMultiply},
        {"watch_and_continue", DefaultWatchAndContinue},
        {"fb_coins", std::int64_t{DefaultFbCoins}},
        {"fb_coins_enabled", DefaultFbCoinsEnabled},
    };
}

// An https remote-settings source is read with the game's network client, which
// trusts the CA bundle of the settings.
void InstallHttpsFetcher() {
    // The reply carries a body and an error text, and a non-empty error means failure. Both
    // failure branches pass an empty body, so a caller has to test the error, not the body: a good
    // response may be empty too.
    engine::RemoteConfigService::SetHttpsFetcher(
        [](const std::string& url, std::int64_t timeoutMs,
           std::function<void(std::string, std::string)> reply) {
            // A client that is already configured is left as it is; the CA bundle setting is read
            // only when this fetch is the first to need the client.
            if (!engine::HttpClient::IsConfigured()) {
                engine::HttpClientConfig config;
                config.caBundle = engine::Settings::Current().GetString("net.ca_bundle", "");
                engine::HttpClient::Configure(config);
            }
            engine::HttpClient::EnsurePolled();
            engine::HttpClient::Current().Get(
                url, timeoutMs, [reply = std::move(reply)](const engine::HttpResponse& response) {
                    // A transport error is looked at first, since without a proper response the
                    // status has no meaning to report.
                    if (!response.error.empty()) {
                        reply({}, response.error);
                    } else if (!response.Ok()) {
                        reply({}, "HTTP status " + std::to_string(response.status));
                    } else {
                        reply(response.body, {});
                    }
                });
        });
}

// Where the dependency check answers when the settings give it a latency, as a phone's
// platform services answer from their own thread.
std::unique_ptr<engine::ServiceWorker> dependencyWorker;

// Called only when a value exists but can't be converted. A key with no value falls back silently.
void WarnBadValue(const std::string& key) {
    engine::Log::Warning("remote config: value of \"{}\" has the wrong type; using its default",
                         key);
}

// What a server may send and the game still means: advert waits up to a year, and coin rewards
// up to a million (the biggest offer of the game's own store is far below that).
constexpr double MaxAdvertWaitSeconds = 365.0 * 86400.0;
// Values beyond the limit are replaced, not clamped: 2000000 for rewarded_coins gives the default
// 5000, not 1000000.
constexpr int MaxCoinReward = 1000000;

// The value when it lies in min..max; otherwise the default, with one warning per read.
template <typename T>
T InRange(const char* key, T value, T min, T max, T defaultValue) {
    // Written so that NaN, which compares false with everything, lands outside too.
    if (value >= min && value <= max)
        return value;
    engine::Log::Warning("remote config: {} = {} is outside {}..{}; using {}", key, value, min, max,
                         defaultValue);
    return defaultValue;
}

}  // namespace

// An instance that fails to claim the place stops here. The dispatcher has to run before
// InitializeApp, whose answer is delivered through it.
void CloudServicesManager::Awake() {
    if (!_instance.ClaimSurviving(*this))
        return;
    engine::MainThreadDispatcher::EnsureRunning();
}

// The result comes through OnServicesInitialized, not as a return value. With or without latency
// the answer goes through the main-thread dispatcher, so listeners have one path to rely on.
// InitializeRemoteConfig belongs after a successful answer, as it checks the flag set here.
void CloudServicesManager::InitializeApp() {
    // The stand-in's dependency check: what the platform would answer, from the settings.
    const std::string status =
        engine::Settings::Current().GetString("services.dependency_status", "Available");
    const double latencySeconds = engine::Settings::Current().GetDoubleIn(
        "services.dependency_latency_seconds", 0.0, 0.0, 86400.0);
    // The status is copied into the lambda, which outlives this call. It captures no object and
    // touches only static members, so it doesn't depend on this instance still existing when it
    // runs.
    auto answer = [status] {
        // The comparison is exact: any other text, even "available" in lower case, ends the
        // start-up with false.
        if (status != "Available") {
            engine::Log::Error("services: dependencies not available: {}", status);
            OnServicesInitialized.Raise(false);
            return;
        }
        // Set before the event is raised, because a listener may call InitializeRemoteConfig
        // straight from its handler, and that refuses to start while the flag is false.
        _appAvailable = true;
        const auto reports = engine::DataDirectory::Resolve("crash-reports");
        engine::CrashReporter::LogPendingReports(reports);
        // Guards against a second installation when the start-up runs again in the same process.
        // appVersion is read at this point, so the app has to set it before the answer runs.
        if (!engine::CrashReporter::IsInstalled()) {
            engine::CrashReporter::Install(reports, appVersion);
        }
        OnServicesInitialized.Raise(true);
    };
    if (latencySeconds <= 0.0) {
        engine::MainThreadDispatcher::Post(std::move(answer));
        return;
    }
    // Created at the first delayed check and kept for later ones, until ResetState destroys it.
    if (!dependencyWorker)
        dependencyWorker = std::make_unique<engine::ServiceWorker>();
    // The worker only posts the answer on. The flags and events it touches have no lock, so they
    // must be used from the main thread.
    dependencyWorker->Schedule(latencySeconds, [answer = std::move(answer)] {
        engine::MainThreadDispatcher::Post(answer);
    });
}

// Three steps nested in callbacks: settings, defaults, fetch. The first one to fail raises false
// and ends the chain; true is raised only after the fetch has been activated.
void CloudServicesManager::InitializeRemoteConfig() {
    if (!_appAvailable) {
        // The chain stopped at the dependency check: no remote value is ever read.
        engine::Log::Warning("RemoteConfig not started: the services are not available");
        OnRemoteConfigInitialized.Raise(false);
        return;
    }
    // Has to come before the fetch at the end of the chain, which may need it for an https source.
    InstallHttpsFetcher();
    auto& remote = engine::RemoteConfigService::Current();
    remote.SetConfigSettings(FetchTimeoutMs, MinimumFetchIntervalMs, [](const std::string& error) {
        if (!error.empty()) {
            engine::Log::Warning("RemoteConfig SetConfigSettingsAsync failed: {}", error);
            OnRemoteConfigInitialized.Raise(false);
            return;
        }
        engine::RemoteConfigService::Current().SetDefaults(
            Defaults(), [](const std::string& defaultsError) {
                if (!defaultsError.empty()) {
                    engine::Log::Warning("RemoteConfig SetDefaultsAsync failed: {}", defaultsError);
                    OnRemoteConfigInitialized.Raise(false);
                    return;
                }
                // Ready means the defaults are in place, not that the fetch worked. Getters and
                // analytics open up here, so a failed fetch raises false while IsReady stays true
                // and the game plays on with the values the service holds.
                _ready = true;
                engine::RemoteConfigService::Current().FetchAndActivate(
                    [](const std::string& fetchError) {
                        if (!fetchError.empty()) {
                            engine::Log::Warning("RemoteConfig FetchAndActivateAsync failed: {}",
                                                 fetchError);
                            OnRemoteConfigInitialized.Raise(false);
                            return;
                        }
                        OnRemoteConfigInitialized.Raise(true);
                    });
            });
    });
}

// Falls back in three cases: not ready, no value for the key, or a value that doesn't convert.
// Only the last one warns. The range is not checked here; the public getters do that.
double CloudServicesManager::GetDoubleValue(const std::string& key, double defaultValue) {
    if (!_ready)
        return defaultValue;
    const auto value = engine::RemoteConfigService::Current().Value(key);
    if (!value)
        return defaultValue;
    const auto converted = engine::RemoteAsDouble(*value);
    if (!converted) {
        WarnBadValue(key);
        return defaultValue;
    }
    return *converted;
}

// The same three fallbacks as GetDoubleValue, with the conversion to an integer.
int CloudServicesManager::GetIntValue(const std::string& key, int defaultValue) {
    if (!_ready)
        return defaultValue;
    const auto value = engine::RemoteConfigService::Current().Value(key);
    if (!value)
        return defaultValue;
    const auto converted = engine::RemoteAsInt(*value);
    if (!converted) {
        WarnBadValue(key);
        return defaultValue;
    }
    // Read as the service's 64-bit value, narrowed to 32 bits as the game stores coins.
    return static_cast<int>(static_cast<std::int32_t>(*converted));
}

// Has no range check after it, so the public switches return this result directly.
bool CloudServicesManager::GetBoolValue(const std::string& key, bool defaultValue) {
    if (!_ready)
        return defaultValue;
    const auto value = engine::RemoteConfigService::Current().Value(key);
    if (!value)
        return defaultValue;
    const auto converted = engine::RemoteAsBool(*value);
    if (!converted) {
        WarnBadValue(key);
        return defaultValue;
    }
    return *converted;
}

// Both bounds are accepted: 0 means no delay and 31536000 seconds (365 days) still passes. A value
// of -1 gives the default 0 and a warning.
double CloudServicesManager::GetInterstitialDelay() {
    return InRange("interstitial_delay",
                   GetDoubleValue("interstitial_delay", DefaultInterstitialDelay), 0.0,
                   MaxAdvertWaitSeconds, DefaultInterstitialDelay);
}
// A negative interval gives the default 60 seconds rather than 0, so a bad value doesn't remove
// the pause between adverts. An explicit 0 is accepted.
double CloudServicesManager::GetInterstitialInterval() {
    return InRange("interstitial_interval",
                   GetDoubleValue("interstitial_interval", DefaultInterstitialInterval), 0.0,
                   MaxAdvertWaitSeconds, DefaultInterstitialInterval);
}
// Zero is a valid reward and is returned as it is; -1 would give 5000.
int CloudServicesManager::GetRewardedCoins() {
    return InRange("rewarded_coins", GetIntValue("rewarded_coins", DefaultRewardedCoins), 0,
                   MaxCoinReward, DefaultRewardedCoins);
}
bool CloudServicesManager::GetRewardedCoinsEnabled() {
    return GetBoolValue("rewarded_coins_enabled", DefaultRewardedCoinsEnabled);
}
bool CloudServicesManager::GetWatchAndMultiplyEnabled() {
    return GetBoolValue("watch_and_multiply", DefaultWatchAndMultiply);
}
bool CloudServicesManager::GetWatchAndContinueEnabled() {
    return GetBoolValue("watch_and_continue", DefaultWatchAndContinue);
}
int CloudServicesManager::GetFbCoins() {
    return InRange("fb_coins", GetIntValue("fb_coins", DefaultFbCoins), 0, MaxCoinReward,
                   DefaultFbCoins);
}
bool CloudServicesManager::GetFbCoinsEnabled() {
    return GetBoolValue("fb_coins_enabled", DefaultFbCoinsEnabled);
}

// The record is written before the ready test, so it also holds events that were not sent. Nothing
// is queued: an event logged before ready is not sent later.
void CloudServicesManager::LogEvent(std::string_view eventName) {
    _loggedEvents.emplace_back(eventName);
    if (!_ready)
        return;
    engine::AnalyticsService::Current().LogEvent(eventName);
}

void CloudServicesManager::LogEvent(std::string_view eventName, std::string_view parameterName,
                                    std::string_view parameterValue) {
    // For example, "level_start", "level_name" and "free_ride_City" are recorded as
    // "level_start:level_name=free_ride_City".
    _loggedEvents.push_back(fmt::format("{}:{}={}", eventName, parameterName, parameterValue));
    if (!_ready)
        return;
    engine::AnalyticsService::Current().LogEvent(
        eventName, {{std::string(parameterName), std::string(parameterValue)}});
}

// Sends the button as a select_content event with two parameters. The record's text is built
// separately from what is sent, so a change to one needs the same change to the other.
void CloudServicesManager::LogButton(std::string_view buttonName) {
    _loggedEvents.push_back(
        fmt::format("select_content:content_type=button,item_id={}", buttonName));
    if (!_ready)
        return;
    engine::AnalyticsService::Current().LogEvent(
        "select_content", {{"content_type", "button"}, {"item_id", std::string(buttonName)}});
}

// Unlike events, properties leave no entry in LoggedEvents, only a debug line. A value given
// before the services are ready is not kept for later.
void CloudServicesManager::SetUserProperty(std::string_view name, std::string_view value) {
    engine::Log::Debug("analytics: user property {}={}{}", name, value,
                       _ready ? "" : " (services not ready: not sent)");
    if (!_ready)
        return;
    engine::AnalyticsService::Current().SetUserProperty(name, value);
}

// Puts the static state back to that of a fresh process, except appVersion, which keeps its value.
// The worker goes first, so that a delayed answer can't set the availability flag again after it
// has been cleared.
void CloudServicesManager::ResetState() {
    dependencyWorker.reset();  // an answer not yet due is dropped
    _instance.Reset();
    _ready = false;
    _appAvailable = false;
    _loggedEvents.clear();
    // Listeners are dropped as well, so whoever waits for the next start-up has to subscribe again
    // after a reset.
    OnServicesInitialized.Clear();
    OnRemoteConfigInitialized.Clear();
}

LANESPLIT_REGISTER_RESET(CloudServicesManager, &CloudServicesManager::ResetState);

}  // namespace game
