// What a catalogue loader hands back: the loaded records, or one message that names the file
// and field at fault, so start-up can stop cleanly instead of running on broken content.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace content {

template <typename T>
class CatalogueResult {
public:
    static CatalogueResult Loaded(T value) {
        CatalogueResult result;
        result._value = std::move(value);
        return result;
    }
    static CatalogueResult Failed(std::string error) {
        CatalogueResult result;
        result._error = std::move(error);
        return result;
    }

    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }

    const T& Value() const& {
        assert(Ok() && "catalogue: Value() of a failed load");
        return *_value;
    }
    T&& Value() && {
        assert(Ok() && "catalogue: Value() of a failed load");
        return std::move(*_value);
    }
    // Empty when the load succeeded.
    const std::string& Error() const { return _error; }

private:
    CatalogueResult() = default;

    std::optional<T> _value;
    std::string _error;
};

}  // namespace content
