// `lanesplit analytics tail`: reads the analytics sink of the data directory, so a
// developer can see which events and user properties a session sent.
#include "app/AnalyticsCommand.h"

#include <iostream>
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"
#include "engine/services/Settings.h"

namespace app {

int AnalyticsTail(const GlobalOptions& options, int lineCount) {
    std::filesystem::path sink =
        engine::Settings::Current().GetString("analytics.sink", "analytics.jsonl");
    if (sink.is_relative()) {
        sink = ResolveDataDir(options) / sink;
    }
    const auto lines = engine::AnalyticsService::Tail(sink, static_cast<std::size_t>(lineCount));
    if (!lines) {
        // Only a sink that is not there yet may mean nothing was recorded.
        std::error_code ec;
        const bool missing = !std::filesystem::exists(sink, ec);
        std::cerr << "lanesplit: analytics: " << lines.Error()
                  << (missing ? " (nothing recorded yet?)" : "") << "\n";
        return 1;
    }
    for (const std::string& line : lines.Value()) {
        std::cout << line << "\n";
    }
    return 0;
}

}  // namespace app
