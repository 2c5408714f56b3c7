// The remote-configuration stand-in: defaults from the game, fetched values read
// on the service thread from a JSON file in the data directory.
#include "engine/services/RemoteConfigService.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/TextFile.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/ServiceWorker.h"
#include "engine/services/Settings.h"

namespace engine {

// Keeps remote settings as a map of active values, built from the game's defaults with fetched
// values laid over them. Setters and file fetches run as jobs on a ServiceWorker, change the
// shared State under its mutex and post their answer to MainThreadDispatcher, so a completion
// waits until that queue is run. An https source with a fetcher installed goes round the worker
// and answers straight from the fetcher's callback. Value reads the active map, and the RemoteAs
// functions convert what it returns.
struct RemoteConfigService::State {
    RemoteConfigConfig config;
    std::filesystem::path sourcePath;  // resolved on the main thread
    // Guards the fields below. The config and path above are written only in the constructor,
    // before a job can exist, so jobs read them without the lock.
    std::mutex mutex;
    std::int64_t fetchTimeoutMs = 60000;
    std::int64_t minimumFetchIntervalMs = 60000;
    std::map<std::string, RemoteValue> defaults;
    std::map<std::string, RemoteValue> active;  // fetched values over the defaults
    // Empty until a fetch succeeds, so the minimum interval cannot hold back the first one.
    std::optional<std::chrono::steady_clock::time_point> lastFetch;
};

namespace {

std::unique_ptr<RemoteConfigService> current;

// Moves a worker job's result to the main thread; an empty error means success.
void Answer(RemoteConfigService::Completion done, std::string error) {
    MainThreadDispatcher::Post([done = std::move(done), error = std::move(error)] { done(error); });
}

// A source's values, and the keys of values of no type the game reads.
struct FetchedSource {
    std::map<std::string, RemoteValue> values;
    std::vector<std::string> skipped;
};

// Parses the source's JSON object; a failure names the source and what is wrong.
Result<FetchedSource> ParseSource(const std::string& text, const std::string& sourceName) {
    const auto parsed = ParseJson(text, "");
    if (!parsed) {
        return Fail(sourceName + ": not a JSON object of remote settings (" + parsed.Error() + ")");
    }
    const nlohmann::json& document = parsed.Value();
    // Valid JSON such as [1, 2] or 3 gets past the parser but has no keys to read, so it is
    // refused here.
    if (!document.is_object()) {
        return Fail(sourceName + ": not a JSON object of remote settings");
    }
    FetchedSource fetched;
    auto& values = fetched.values;
    for (const auto& [key, value] : document.items()) {
        // The order of these tests matters: nlohmann counts an unsigned number as an integer too,
        // so the range check must come first. 5 passes it and is stored as int64, while
        // 9223372036854775808, one above the int64 maximum, is stored as a double.
        if (value.is_boolean()) {
            values[key] = value.get<bool>();
        } else if (value.is_number_unsigned() &&
                   value.get<std::uint64_t>() >
                       static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            // Above the signed range it would wrap to a negative number: kept as it reads.
            values[key] = value.get<double>();
        } else if (value.is_number_integer()) {
            values[key] = value.get<std::int64_t>();
        } else if (value.is_number_float()) {
            values[key] = value.get<double>();
        } else if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else {
            // Null, arrays and objects end up here. They don't fail the source; the keys are
            // handed back so the caller can warn about them.
            fetched.skipped.push_back(key);
        }
    }
    return fetched;
}

Result<FetchedSource> ReadSource(const std::filesystem::path& path) {
    const auto text = ReadTextFile(path);
    if (!text) {
        return Fail(text.Error());
    }
    return ParseSource(text.Value(), path.string());
}

void WarnSkipped(const std::string& sourceName, const std::vector<std::string>& skipped) {
    for (const std::string& key : skipped) {
        Log::Warning("remote config: {}: value of \"{}\" is not a bool, number or text; ignored",
                     sourceName, key);
    }
}

// Kept outside the service, so a fetcher installed once still applies after Configure replaces the
// service.
RemoteConfigService::HttpsFetcher httpsFetcher;

}  // namespace

RemoteConfigConfig RemoteConfigConfig::FromSettings() {
    const Settings& settings = Settings::Current();
    RemoteConfigConfig config;
    // The field's own initial value is passed as the fallback, so the default source is written in
    // one place only.
    config.source = settings.GetString("remote_config.source", config.source);
    // A day of latency never answers within a session.
    config.latencySeconds =
        settings.GetDoubleIn("remote_config.latency_seconds", config.latencySeconds, 0.0, 86400.0);
    config.failStep = settings.GetString("remote_config.fail_step", "");
    return config;
}

RemoteConfigService::RemoteConfigService(RemoteConfigConfig config)
    : _state(std::make_shared<State>()), _worker(std::make_unique<ServiceWorker>()) {
    _state->config = std::move(config);
    _state->sourcePath = DataDirectory::Resolve(_state->config.source);
}

RemoteConfigService::~RemoteConfigService() = default;

RemoteConfigService& RemoteConfigService::Current() {
    if (!current) {
        current = std::make_unique<RemoteConfigService>(RemoteConfigConfig::FromSettings());
    }
    return *current;
}

// The new service starts with no defaults and no active values, and references obtained earlier
// from Current() are dangling afterwards. Jobs of the old service hold its State, so they cannot
// write into the new one.
void RemoteConfigService::Configure(const RemoteConfigConfig& config) {
    current = std::make_unique<RemoteConfigService>(config);
}

// The queue is cleared after the service is destroyed, so answers posted during its teardown are
// dropped as well. This empties the whole dispatcher queue, including jobs posted by other code.
void RemoteConfigService::ResetState() {
    current.reset();
    httpsFetcher = nullptr;
    MainThreadDispatcher::ResetState();
}

void RemoteConfigService::SetConfigSettings(std::int64_t fetchTimeoutMs,
                                            std::int64_t minimumFetchIntervalMs, Completion done) {
    // The job captures the shared State instead of `this`, so the data stays valid even if the
    // service is replaced meanwhile.
    _worker->Schedule(_state->config.latencySeconds, [state = _state, done = std::move(done),
                                                      fetchTimeoutMs, minimumFetchIntervalMs] {
        std::string error;
        if (state->config.failStep == "config_settings") {
            // A time-out of 0 is refused but an interval of 0 is accepted, which turns the fetch
            // throttle off. On refusal both earlier values stay.
            error = "settings rejected (stand-in set to fail)";
        } else if (fetchTimeoutMs <= 0 || minimumFetchIntervalMs < 0) {
            error = "fetch time-out must be positive and the fetch interval not negative";
        } else {
            std::lock_guard lock(state->mutex);
            state->fetchTimeoutMs = fetchTimeoutMs;
            state->minimumFetchIntervalMs = minimumFetchIntervalMs;
        }
        Answer(done, std::move(error));
    });
}

void RemoteConfigService::SetDefaults(std::map<std::string, RemoteValue> defaults,
                                      Completion done) {
    _worker->Schedule(_state->config.latencySeconds,
                      [state = _state, done = std::move(done), defaults = std::move(defaults)] {
                          std::string error;
                          if (state->config.failStep == "defaults") {
                              error = "defaults rejected (stand-in set to fail)";
                          } else {
                              std::lock_guard lock(state->mutex);
                              // Replaces the whole set of defaults; it does not merge with the
                              // earlier one.
                              state->defaults = defaults;
                              for (const auto& [key, value] : defaults) {
                                  // Adds only keys that have no active value yet, so fetched
                                  // values are not overwritten. With "speed" active as 3, a new
                                  // default of 5 shows only after a later fetch whose source lacks
                                  // "speed".
                                  state->active.try_emplace(key, value);
                              }
                          }
                          Answer(done, std::move(error));
                      });
}

void RemoteConfigService::SetHttpsFetcher(HttpsFetcher fetcher) {
    httpsFetcher = std::move(fetcher);
}

void RemoteConfigService::FetchAndActivate(Completion done) {
    // A configured "fetch" failure skips the fetcher on purpose, so the error comes from the
    // worker path below. An https source without a fetcher also goes there and is refused.
    if (_state->config.source.starts_with("https://") && httpsFetcher &&
        _state->config.failStep != "fetch") {
        FetchOverHttps(std::move(done));
        return;
    }
    _worker->Schedule(_state->config.latencySeconds, [state = _state, done = std::move(done)] {
        std::string error;
        std::vector<std::string> skipped;
        const std::string& source = state->config.source;
        std::int64_t timeoutMs = 0;
        std::int64_t intervalMs = 0;
        std::optional<std::chrono::steady_clock::time_point> lastFetch;
        {
            // Copies what the checks need, so the lock is not held while the file is read.
            std::lock_guard lock(state->mutex);
            timeoutMs = state->fetchTimeoutMs;
            intervalMs = state->minimumFetchIntervalMs;
            lastFetch = state->lastFetch;
        }
        const auto now = std::chrono::steady_clock::now();
        // With the default 60000 ms, a second fetch 59 s after a successful one answers without
        // error and reads nothing; at 60 s it reads again.
        if (lastFetch && now - *lastFetch < std::chrono::milliseconds(intervalMs)) {
            // Fetched within the minimum interval: the active values stand.
            Answer(done, {});
            return;
        }
        std::map<std::string, RemoteValue> fetched;
        if (state->config.failStep == "fetch") {
            error = "fetch failed (stand-in set to fail)";
        } else if (state->config.latencySeconds * 1000.0 > static_cast<double>(timeoutMs)) {
            error = "fetch timed out after " + std::to_string(timeoutMs) + " ms";
        } else if (source.starts_with("http://")) {
            error = "refusing plain http source " + source + "; use https";
        } else if (source.starts_with("https://")) {
            error = "https sources need the network client, which this build lacks: " + source;
        } else if (auto read = ReadSource(state->sourcePath); !read) {
            error = read.Error();
        } else {
            fetched = std::move(read.Value().values);
            skipped = std::move(read.Value().skipped);
        }
        if (error.empty()) {
            std::lock_guard lock(state->mutex);
            // Starting again from the defaults makes a key that vanished from the source fall back
            // to its default. The rebuild happens under one lock, so Value never sees it half
            // done.
            state->active = state->defaults;
            for (auto& [key, value] : fetched) {
                state->active[key] = std::move(value);
            }
            // Set only on success, so a failed fetch can be retried at once. The interval counts
            // from before the read.
            state->lastFetch = now;
        }
        // The warnings travel in the same job as the answer, so they are logged on the main thread
        // just before `done` runs.
        MainThreadDispatcher::Post([done, error, skipped, path = state->sourcePath] {
            for (const std::string& key : skipped) {
                Log::Warning(
                    "remote config: {}: value of \"{}\" is not a bool, number or text; "
                    "ignored",
                    path.string(), key);
            }
            done(error);
        });
    });
}

void RemoteConfigService::FetchOverHttps(Completion done) {
    std::int64_t timeoutMs = 0;
    {
        std::lock_guard lock(_state->mutex);
        timeoutMs = _state->fetchTimeoutMs;
        if (_state->lastFetch && std::chrono::steady_clock::now() - *_state->lastFetch <
                                     std::chrono::milliseconds(_state->minimumFetchIntervalMs)) {
            // Posted instead of called directly, because the state mutex is held here and a `done`
            // that calls Value would lock it a second time.
            MainThreadDispatcher::Post([done = std::move(done)] { done({}); });
            return;
        }
    }
    const std::string url = _state->config.source;
    // The result is not posted: `done` runs on whichever thread the fetcher calls back on. The
    // time-out is only handed over, so keeping it is up to the fetcher.
    httpsFetcher(
        url, timeoutMs,
        [state = _state, done = std::move(done), url](std::string body, std::string error) {
            if (error.empty()) {
                if (auto parsed = ParseSource(body, url); parsed) {
                    {
                        std::lock_guard lock(state->mutex);
                        state->active = state->defaults;
                        for (auto& [key, value] : parsed.Value().values)
                            state->active[key] = std::move(value);
                        // Taken when the body has been stored, so here the interval counts from
                        // the end of the fetch.
                        state->lastFetch = std::chrono::steady_clock::now();
                    }
                    WarnSkipped(url, parsed.Value().skipped);
                } else {
                    error = parsed.Error();
                }
            }
            // Called after the lock is released, so `done` may read the new values through Value.
            done(error);
        });
}

// Returns a copy, since a fetch may replace the map as soon as the lock is released. A key with
// neither a fetched value nor a default gives nullopt.
std::optional<RemoteValue> RemoteConfigService::Value(const std::string& key) const {
    std::lock_guard lock(_state->mutex);
    const auto found = _state->active.find(key);
    if (found == _state->active.end())
        return std::nullopt;
    return found->second;
}

// Covers only the worker's jobs. Their answers still need a run of the dispatcher's queue, and a
// fetch through the https fetcher is not waited for.
void RemoteConfigService::WaitIdle() {
    _worker->WaitIdle();
}

std::optional<double> RemoteAsDouble(const RemoteValue& value) {
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*i);
    if (const auto* s = std::get_if<std::string>(&value)) {
        try {
            std::size_t used = 0;
            const double parsed = std::stod(*s, &used);
            // The whole text must be a number: "1.5x" parses as 1.5 but uses 3 of 4 characters, so
            // it gives nullopt. Text that is no number or is out of range makes stod throw and
            // ends the same way.
            if (used == s->size())
                return parsed;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> RemoteAsInt(const RemoteValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value)) {
        // Casting a double outside the int64 range is undefined, so the limits sit just inside
        // 2^63, about 9.223e18. Within them the fraction is cut off: 3.7 gives 3 and -3.7 gives
        // -3.
        if (std::isfinite(*d) && *d >= -9.2e18 && *d <= 9.2e18) {
            return static_cast<std::int64_t>(*d);
        }
        return std::nullopt;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        try {
            std::size_t used = 0;
            const long long parsed = std::stoll(*s, &used);
            // Unlike a double, text with a fraction is refused: for "3.7" stoll stops after the
            // "3", having used 1 of 3 characters.
            if (used == s->size())
                return parsed;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// Only a bool or the exact lower-case words convert; "True", "1" and the number 1 all give
// nullopt.
std::optional<bool> RemoteAsBool(const RemoteValue& value) {
    if (const auto* b = std::get_if<bool>(&value))
        return *b;
    if (const auto* s = std::get_if<std::string>(&value)) {
        if (*s == "true")
            return true;
        if (*s == "false")
            return false;
    }
    return std::nullopt;
}

LANESPLIT_REGISTER_RESET(RemoteConfigService, &RemoteConfigService::ResetState);

}  // namespace engine
