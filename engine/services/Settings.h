// The settings of one deployment (config/lanesplit.toml, then --set key=value
// overrides): server host, CA bundle, links, advert units, analytics sink,
// remote configuration source, window. Read with typed getters and a default;
// a bad file or override is one error message, a wrong type one warning.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class Settings {
public:
    Settings();
    ~Settings();
    Settings(Settings&&) noexcept;
    Settings& operator=(Settings&&) noexcept;

    // The settings in force for this process; empty after a process reset.
    static Settings& Current();

    // Replace every setting with those of a TOML file or text. On failure the
    // settings stay as they were and the error is one line:
    // "path:line:column: what is wrong" (or "path: cannot be read (reason)").
    Result<void> LoadFile(const std::filesystem::path& path);
    Result<void> LoadString(std::string_view text, std::string_view sourceName = "settings");

    // Applies "dotted.key=value". The value is read as a TOML value (integer,
    // float, true/false, "quoted string", [array]); anything else, dates and
    // times included, is kept as the text itself, so net.host=localhost works.
    // Missing tables along the key are created. Fails, changing nothing, when
    // there is no "=", the key is empty or not dotted bare words, or a part
    // of the key is already a value that is not a table.
    Result<void> Override(std::string_view assignment);

    // Typed reads by dotted key ("net.host"). A missing key gives the default;
    // a value of another type gives the default and one warning for that key.
    // GetDouble also takes an integer value.
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue) const;
    [[nodiscard]] std::int64_t GetInt(std::string_view key, std::int64_t defaultValue) const;
    [[nodiscard]] double GetDouble(std::string_view key, double defaultValue) const;
    [[nodiscard]] bool GetBool(std::string_view key, bool defaultValue) const;
    // A number from `min` to `max`, both included. One out of that range, NaN or an infinity
    // gives the default and one warning that states the range:
    // "settings: ads.fill_rate = 5 is outside 0..1; using 1".
    [[nodiscard]] double GetDoubleIn(std::string_view key, double defaultValue, double min,
                                     double max) const;
    [[nodiscard]] std::int64_t GetIntIn(std::string_view key, std::int64_t defaultValue,
                                        std::int64_t min, std::int64_t max) const;
    // An array of strings; any other value (or element) counts as a wrong type.
    [[nodiscard]] std::vector<std::string> GetStringList(
        std::string_view key, const std::vector<std::string>& defaultValue = {}) const;
    [[nodiscard]] bool Has(std::string_view key) const;

    // Forgets every setting.
    void Clear();

private:
    struct Data;
    bool WarnOnce(std::string_view key) const;

    std::unique_ptr<Data> _data;
    // Keys already warned about since the last change, so repeated reads
    // of a bad value do not flood the log.
    mutable std::set<std::string, std::less<>> _warnedKeys;
};

}  // namespace engine
