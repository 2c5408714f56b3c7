// Builds the document from the parser's events, so the depth and the repeated members are
// refused while reading, before a deep value exists to overflow the stack.
#include "engine/core/JsonDocument.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// Repeated members named in one message at most; the count says how many more.
constexpr std::size_t MaxNamedMembers = 10;

class CheckedBuilder final : public nlohmann::json_sax<json> {
public:
    explicit CheckedBuilder(int maxDepth) : _maxDepth(static_cast<std::size_t>(maxDepth)) {}

    json root;
    std::string error;                  // a fault that stops the reading; empty while none
    std::vector<std::string> repeated;  // paths of the members given twice, in order

    bool null() override { return Place(nullptr); }
    bool boolean(bool value) override { return Place(value); }
    bool number_integer(number_integer_t value) override { return Place(value); }
    bool number_unsigned(number_unsigned_t value) override { return Place(value); }
    bool number_float(number_float_t value, const string_t&) override { return Place(value); }
    bool string(string_t& value) override { return Place(std::move(value)); }
    bool binary(binary_t& value) override { return Place(json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    // A repeated member is noted and the reading goes on, so one message names them all.
    bool key(string_t& name) override {
        Level& level = _open.back();
        if (level.container->contains(name)) {
            repeated.push_back(Path(name));
        }
        level.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& problem) override {
        error = fmt::format("is not valid JSON ({})", problem.what());
        return false;
    }

private:
    struct Level {
        json* container;
        std::string key;  // objects: the member being read
    };

    // Where the next value goes: the root, the end of the open list or the open member.
    json* Slot(json&& value) {
        if (_open.empty()) {
            root = std::move(value);
            return &root;
        }
        Level& level = _open.back();
        if (level.container->is_array()) {
            level.container->push_back(std::move(value));
            return &level.container->back();
        }
        json& member = (*level.container)[level.key];
        member = std::move(value);
        return &member;
    }

    bool Place(json&& value) {
        Slot(std::move(value));
        return true;
    }

    bool Open(json&& container) {
        if (_open.size() >= _maxDepth) {
            error = fmt::format("nests deeper than {} levels", _maxDepth);
            return false;
        }
        json* placed = Slot(std::move(container));
        _open.push_back(Level{placed, {}});
        return true;
    }

    bool Close() {
        _open.pop_back();
        return true;
    }

    // "race.racers[2].name": the open members and list places down to `last`.
    std::string Path(const std::string& last) const {
        std::string path;
        for (std::size_t i = 0; i + 1 < _open.size(); ++i) {
            const Level& level = _open[i];
            if (level.container->is_array()) {
                path += fmt::format("[{}]", level.container->size() - 1);
            } else {
                path += (path.empty() ? "" : ".") + level.key;
            }
        }
        return path + (path.empty() ? "" : ".") + last;
    }

    std::size_t _maxDepth;
    std::vector<Level> _open;
};

std::string NameMembers(const std::vector<std::string>& paths) {
    std::string names;
    for (std::size_t i = 0; i < paths.size() && i < MaxNamedMembers; ++i) {
        // Quoted as JSON writes a text, so a key with a line break stays on the one line.
        names += (i == 0 ? "" : ", ") + json(paths[i]).dump();
    }
    if (paths.size() > MaxNamedMembers) {
        names += fmt::format(" and {} more", paths.size() - MaxNamedMembers);
    }
    return names;
}

}  // namespace

Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source, int maxDepth) {
    CheckedBuilder builder(maxDepth);
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder);
    std::string problem;
    if (!parsed || !builder.error.empty()) {
        problem = builder.error.empty() ? "is not valid JSON" : builder.error;
    } else if (!builder.repeated.empty()) {
        problem = "given twice: " + NameMembers(builder.repeated);
    } else {
        return std::move(builder.root);
    }
    return Fail(source.empty() ? problem : fmt::format("{}: {}", source, problem));
}

}  // namespace engine
