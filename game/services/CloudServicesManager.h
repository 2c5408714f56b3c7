// The game's door to the analytics service. First version: user properties
// go to the log until the analytics service itself lands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

class CloudServicesManager {
public:
    // Tags this player with a named value (the selected motorbike, the country).
    static void SetUserProperty(std::string_view name, std::string_view value);

    // An analytics event with one parameter ("level_start", "level_name", "free_ride_City").
    static void LogEvent(std::string_view eventName, std::string_view parameterName,
                         std::string_view parameterValue);

    // Every event logged in this process as "event:parameter=value", for tests, until the
    // analytics sink lands.
    static const std::vector<std::string>& LoggedEvents() { return _loggedEvents; }
    static void ResetState();

private:
    static inline std::vector<std::string> _loggedEvents;
};

}  // namespace game
