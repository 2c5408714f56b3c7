// Stand-in for the remote-configuration service: defaults installed by the
// game, values fetched from the source set in [remote_config] source (a JSON
// object of key to value, relative to the data directory) and activated over
// them. Every step answers on a service thread and reaches the caller on the
// main thread, with an error text when it failed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class ServiceWorker;

using RemoteValue = std::variant<bool, std::int64_t, double, std::string>;

struct RemoteConfigConfig {
    std::string source = "remote_config.json";
    double latencySeconds = 0.1;
    // Test knob of the stand-in: the step that fails ("config_settings",
    // "defaults", "fetch"); empty: none.
    std::string failStep;

    static RemoteConfigConfig FromSettings();
};

class RemoteConfigService {
public:
    explicit RemoteConfigService(RemoteConfigConfig config);
    ~RemoteConfigService();

    static RemoteConfigService& Current();
    static void Configure(const RemoteConfigConfig& config);
    static void ResetState();

    using Completion = std::function<void(const std::string& error)>;  // empty: no error

    void SetConfigSettings(std::int64_t fetchTimeoutMs, std::int64_t minimumFetchIntervalMs,
                           Completion done);
    void SetDefaults(std::map<std::string, RemoteValue> defaults, Completion done);
    // Reads the source (at most once per minimum fetch interval) within the
    // fetch time-out and makes its values the active ones.
    void FetchAndActivate(Completion done);

    // How an https source is fetched: the game hands in its network client, so
    // this layer needs none. `reply(body, error)` must run on the main thread.
    using HttpsFetcher =
        std::function<void(const std::string& url, std::int64_t timeoutMs,
                           std::function<void(std::string body, std::string error)> reply)>;
    static void SetHttpsFetcher(HttpsFetcher fetcher);

    // The active value of `key`: fetched, else default; nothing when neither.
    [[nodiscard]] std::optional<RemoteValue> Value(const std::string& key) const;

    void WaitIdle();

private:
    struct State;
    void FetchOverHttps(Completion done);
    std::shared_ptr<State> _state;
    std::unique_ptr<ServiceWorker> _worker;
};

// Converts a remote value as the service does: numbers to either number type,
// booleans from true/false or the texts "true"/"false"; nothing otherwise.
std::optional<double> RemoteAsDouble(const RemoteValue& value);
std::optional<std::int64_t> RemoteAsInt(const RemoteValue& value);
std::optional<bool> RemoteAsBool(const RemoteValue& value);

}  // namespace engine
