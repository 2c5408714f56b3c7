// What an edge of the program hands back (a file, a catalogue, a command, a device): the value,
// or one message that names the file, field or flag at fault. Result<void> is an action's.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// The failure side of a Result: converts to a failed Result of any type.
struct Failure {
    std::string message;
};

// `return engine::Fail("motorbikes.json: bikes[2].maxSpeed: is missing");`
inline Failure Fail(std::string message) {
    assert(!message.empty() && "result: a failure needs a message");
    return Failure{std::move(message)};
}

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : _value(std::move(value)) {}                    // NOLINT: a value is a success
    Result(Failure failure) : _error(std::move(failure.message)) {}  // NOLINT

    [[nodiscard]] bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }

    [[nodiscard]] const T& Value() const& {
        assert(Ok() && "result: Value() of a failure");
        return *_value;
    }
    [[nodiscard]] T& Value() & {
        assert(Ok() && "result: Value() of a failure");
        return *_value;
    }
    [[nodiscard]] T&& Value() && {
        assert(Ok() && "result: Value() of a failure");
        return std::move(*_value);
    }
    // Empty on success.
    [[nodiscard]] const std::string& Error() const { return _error; }

private:
    std::optional<T> _value;
    std::string _error;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : _error(std::move(failure.message)) {}  // NOLINT

    [[nodiscard]] bool Ok() const { return _error.empty(); }
    explicit operator bool() const { return Ok(); }
    // Empty on success.
    [[nodiscard]] const std::string& Error() const { return _error; }

private:
    std::string _error;
};

}  // namespace engine
