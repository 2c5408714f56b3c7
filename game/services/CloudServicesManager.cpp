// Analytics user properties, logged for now; the analytics sink replaces the log line later.
#include "game/services/CloudServicesManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace game {

void CloudServicesManager::SetUserProperty(std::string_view name, std::string_view value) {
    engine::Log::Info("analytics: user property {}={}", name, value);
}

void CloudServicesManager::LogEvent(std::string_view eventName, std::string_view parameterName,
                                    std::string_view parameterValue) {
    engine::Log::Info("analytics: event {} {}={}", eventName, parameterName, parameterValue);
    _loggedEvents.push_back(fmt::format("{}:{}={}", eventName, parameterName, parameterValue));
}

void CloudServicesManager::ResetState() {
    _loggedEvents.clear();
}

LANESPLIT_REGISTER_RESET(CloudServicesManager, &CloudServicesManager::ResetState);

}  // namespace game
