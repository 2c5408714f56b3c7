// Console output through spdlog plus the in-memory capture used by tests.
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace engine {
namespace {

LogLevel g_level = LogLevel::Info;
// Service callbacks may log from worker threads.
std::mutex g_mutex;
std::vector<LogCapture*> g_captures;

spdlog::logger& Console() {
    // stderr, so a command's JSON on stdout stays clean.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("lanesplit");
        l->set_pattern("%^[%L]%$ %v");
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::SetLevel(LogLevel level) {
    g_level = level;
}
LogLevel Log::GetLevel() {
    return g_level;
}
bool Log::Capturing() {
    return !g_captures.empty();
}

bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    struct Name {
        std::string_view text;
        LogLevel level;
    };
    static constexpr Name names[] = {{"debug", LogLevel::Debug},     {"info", LogLevel::Info},
                                     {"warning", LogLevel::Warning}, {"warn", LogLevel::Warning},
                                     {"error", LogLevel::Error},     {"off", LogLevel::Off}};
    for (const auto& name : names) {
        if (name.text == text) {
            out = name.level;
            return true;
        }
    }
    return false;
}

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(g_mutex);
    for (LogCapture* capture : g_captures) {
        capture->_lines.push_back({level, std::string(message)});
    }
    if (level >= g_level && level != LogLevel::Off) {
        Console().log(ToSpd(level), "{}", message);
    }
}

LogCapture::LogCapture() {
    std::lock_guard lock(g_mutex);
    g_captures.push_back(this);
}
LogCapture::~LogCapture() {
    std::lock_guard lock(g_mutex);
    std::erase(g_captures, this);
}

std::size_t LogCapture::Count(LogLevel level) const {
    return static_cast<std::size_t>(std::count_if(
        _lines.begin(), _lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

std::size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
    return static_cast<std::size_t>(
        std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) {
            return l.level == level && l.text.find(fragment) != std::string::npos;
        }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(_lines.begin(), _lines.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    });
}

}  // namespace engine
