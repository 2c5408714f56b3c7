// The game's log: plain lines and warnings to the console (spdlog), with a
// capture sink so tests can read exactly what was logged. Lines name their
// subsystem first: "save: value of coins failed to open; using default".
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Off };

class Log {
public:
    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();
    // Parses "debug", "info", "warning" (or "warn"), "error", "off"; false when unknown.
    static bool ParseLevel(std::string_view text, LogLevel& out);

    static void Write(LogLevel level, std::string_view message);

    // For the catch sites that log what a hook or callback threw: the message of the exception
    // being handled ("not a std::exception" for anything else). Call only inside a catch block.
    [[nodiscard]] static std::string CurrentExceptionText();
    // The readable name of a type, for lines about an object: "game::CarController".
    [[nodiscard]] static std::string TypeName(const std::type_info& type);

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> format, Args&&... args) {
        Emit(LogLevel::Debug, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Emit(LogLevel::Info, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Emit(LogLevel::Warning, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Emit(LogLevel::Error, format, std::forward<Args>(args)...);
    }

private:
    template <typename... Args>
    static void Emit(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        if (level < GetLevel() && !Capturing(level)) {
            return;
        }
        Write(level, fmt::format(format, std::forward<Args>(args)...));
    }
    static bool Capturing(LogLevel level);
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line of `least` level or above logged while it lives (whatever
// the console level), for tests. Captures nest; each sees the lines of its own
// lifetime.
class LogCapture {
public:
    explicit LogCapture(LogLevel least = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] LogLevel Least() const { return _least; }
    [[nodiscard]] const std::vector<LogLine>& Lines() const { return _lines; }
    [[nodiscard]] std::size_t Count(LogLevel level) const;
    // Lines of this level whose text contains `fragment`.
    [[nodiscard]] std::size_t Count(LogLevel level, std::string_view fragment) const;
    [[nodiscard]] bool Contains(std::string_view fragment) const;
    // A copy taken under the log's lock, for readers racing worker threads that log.
    [[nodiscard]] std::vector<LogLine> Snapshot() const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    LogLevel _least;
    std::vector<LogLine> _lines;
};

}  // namespace engine
