// Console output through spdlog plus the in-memory capture used by tests.
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// Service callbacks may log from worker threads: the level is read on every line without the lock.
std::atomic<LogLevel> g_level = LogLevel::Info;
// Guards g_captures and the lines Write appends to each capture. It is not recursive, so nothing
// that runs while it is held may log.
std::mutex g_mutex;
// Not owned: each capture adds itself when constructed and takes itself out when destroyed.
std::vector<LogCapture*> g_captures;
// The lowest level any capture takes (Off with none), read without the lock on every line.
std::atomic<LogLevel> g_captureFloor = LogLevel::Off;

// Call with g_mutex held.
void UpdateCaptureFloor() {
    // Off is the highest level, so it is the neutral start for the minimum: captures at Warning
    // and Debug give Debug.
    LogLevel floor = LogLevel::Off;
    for (const LogCapture* capture : g_captures) {
        floor = std::min(floor, capture->Least());
    }
    g_captureFloor.store(floor, std::memory_order_relaxed);
}

// Built on first use, so a line logged during static initialisation already finds its logger. It
// must be built only once, because spdlog throws when a logger name is registered twice.
spdlog::logger& Console() {
    // stderr, so a command's JSON on stdout stays clean.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("lanesplit");
        l->set_pattern("%^[%L]%$ %v");
        // Write has already filtered by g_level; spdlog's own default of info would drop Debug
        // lines a second time.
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
    g_level.store(level, std::memory_order_relaxed);
}
LogLevel Log::GetLevel() {
    return g_level.load(std::memory_order_relaxed);
}
// With no capture the floor is Off, so Debug to Error all give false and Emit can skip formatting.
// Write checks each capture again under the lock.
bool Log::Capturing(LogLevel level) {
    return level >= g_captureFloor.load(std::memory_order_relaxed);
}

std::string Log::CurrentExceptionText() {
    try {
        // Rethrows the exception being handled just to learn its type; with none in flight this
        // would end in std::terminate.
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "not a std::exception";
    }
}

std::string Log::TypeName(const std::type_info& type) {
    int status = 0;
    // The returned buffer comes from malloc, hence the free below once the text is copied. On
    // failure the mangled name is used, and freeing null does nothing.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : type.name();
    std::free(readable);
    return name;
}

// Matches the exact lower-case spelling; an unknown text leaves `out` as it was.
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
        if (level >= capture->_least) {
            capture->_lines.push_back({level, std::string(message)});
        }
    }
    // The second test matters when the console level is itself Off, since a line written at Off
    // would pass the first.
    if (level >= GetLevel() && level != LogLevel::Off) {
        // The message goes in as an argument, so braces in it are not read as format fields.
        Console().log(ToSpd(level), "{}", message);
    }
}

LogCapture::LogCapture(LogLevel least) : _least(least) {
    std::lock_guard lock(g_mutex);
    g_captures.push_back(this);
    UpdateCaptureFloor();
}
LogCapture::~LogCapture() {
    std::lock_guard lock(g_mutex);
    // Write appends under this same lock, so it cannot be using the capture while it leaves the
    // list.
    std::erase(g_captures, this);
    UpdateCaptureFloor();
}

std::vector<LogLine> LogCapture::Snapshot() const {
    std::lock_guard lock(g_mutex);
    return _lines;
}

// Reads _lines without the lock, as do the other Count and Contains: use them once no other thread
// can be logging, or search a Snapshot.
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
