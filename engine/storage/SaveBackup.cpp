// Reading and checking backups of the save.
#include "engine/storage/SaveBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/JsonDocument.h"

namespace engine {
namespace {

using nlohmann::json;

// An export is an object of objects with at most one array inside: anything deeper is not one.
constexpr int MaxBackupDepth = 4;
// Keys named in one error line at most; the count says how many more.
constexpr std::size_t MaxNamedKeys = 10;

// Held in 64 bits so that JsonInteger can compare a parsed number with the 32-bit limits before
// anything is narrowed.
constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

// Nothing unless the value is a whole number within the bounds; 5.0 is stored as floating point
// and refused. The unsigned test comes first because is_number_integer also holds for unsigned
// numbers. Callers pass a minimum below zero and a maximum above it.
std::optional<std::int64_t> JsonInteger(const json& value, std::int64_t minimum,
                                        std::int64_t maximum) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Compared unsigned, before the cast: 18446744073709551615 cast to a signed 64-bit integer
        // would become -1 and pass for a valid number. The minimum needs no check, since an
        // unsigned number is already above it.
        if (number > static_cast<std::uint64_t>(maximum)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < minimum || number > maximum) {
            return std::nullopt;
        }
        return number;
    }
    return std::nullopt;
}

// JSON has no literal for NaN or the infinities, so these three come as texts. The match is exact:
// "NaN" or "+inf" gives nothing.
std::optional<float> JsonFloat(const json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "nan") {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == "inf") {
            return std::numeric_limits<float>::infinity();
        }
        if (text == "-inf") {
            return -std::numeric_limits<float>::infinity();
        }
        return std::nullopt;
    }
    if (!value.is_number()) {
        return std::nullopt;
    }
    const auto number = value.get<double>();
    // The range is checked before the cast, because converting a double beyond the range of float
    // is undefined behaviour; 1e39 is refused here. NaN needs isfinite, as its comparison with
    // FLT_MAX is false.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}

// Converts one entry's "value" to the saved value of `type`; a failure says what the value
// should have been.
Result<SavedValue> ValueFromJson(ValueType type, const json& value) {
    // The failure texts are sentence fragments: EntriesFromJson puts the key and field before them
    // and the type name after.
    switch (type) {
        case ValueType::Int32:
            if (auto number = JsonInteger(value, Int32Min, Int32Max)) {
                return SavedValue{static_cast<std::int32_t>(*number)};
            }
            return Fail("needs a whole number from -2147483648 to 2147483647");
        case ValueType::Int64:
            if (auto number = JsonInteger(value, Int64Min, Int64Max)) {
                return SavedValue{*number};
            }
            return Fail("needs a whole number that fits in 64 bits");
        case ValueType::Float:
            if (auto number = JsonFloat(value)) {
                return SavedValue{*number};
            }
            return Fail(
                "needs a number within the range of a 32-bit float (or \"nan\", \"inf\", "
                "\"-inf\")");
        case ValueType::Bool:
            // Only the JSON literals count; the numbers 0 and 1 are refused.
            if (value.is_boolean()) {
                return SavedValue{value.get<bool>()};
            }
            return Fail("needs true or false");
        case ValueType::String:
            if (value.is_string()) {
                return SavedValue{value.get<std::string>()};
            }
            return Fail("needs a text");
        case ValueType::Int32List: {
            if (!value.is_array()) {
                return Fail("needs an array of whole numbers");
            }
            std::vector<std::int32_t> items;
            items.reserve(value.size());
            // One bad item refuses the whole list, and items count from 0: [7, "x"] fails with
            // "item 1". An empty array gives an empty list.
            for (std::size_t i = 0; i < value.size(); ++i) {
                auto number = JsonInteger(value[i], Int32Min, Int32Max);
                if (!number) {
                    return Fail(fmt::format(
                        "item {} needs a whole number from -2147483648 to 2147483647", i));
                }
                items.push_back(static_cast<std::int32_t>(*number));
            }
            return SavedValue{std::move(items)};
        }
    }
    return Fail("has an unknown type");
}

// A key as the player can read it in one line: quoted, with NUL and control bytes escaped.
std::string Quoted(std::string_view key) {
    return fmt::format("{:?}", key);
}

// Joins the first MaxNamedKeys keys with commas and counts the rest: 12 keys give ten names and "
// and 2 more".
std::string NameKeys(const std::vector<std::string>& keys) {
    std::string names;
    for (std::size_t i = 0; i < keys.size() && i < MaxNamedKeys; ++i) {
        names += (i == 0 ? "" : ", ") + Quoted(keys[i]);
    }
    if (keys.size() > MaxNamedKeys) {
        names += fmt::format(" and {} more", keys.size() - MaxNamedKeys);
    }
    return names;
}

}  // namespace

Result<std::string> ReadSaveBackupFile(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO nobody writes to returns at once, and fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Fail(path.string() + ": cannot be read (" + std::strerror(errno) + ")");
    }
    struct stat info {};
    // The check asks the open descriptor, not the path, so the file checked is the one read even
    // if the path is replaced meanwhile. A folder can be opened read-only and is refused here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Fail(path.string() + ": not a regular file");
    }
    // Refused by its size before the buffer is allocated; a file of exactly 4194304 bytes still
    // passes.
    if (static_cast<std::uintmax_t>(info.st_size) > MaxSaveBackupBytes) {
        ::close(fd);
        return Fail(fmt::format("{}: {} bytes, more than a backup of a save holds (at most {})",
                                path.string(), info.st_size, MaxSaveBackupBytes));
    }
    // Read one byte past the bound: a file that grows meanwhile is refused too.
    std::string bytes(static_cast<std::size_t>(MaxSaveBackupBytes) + 1, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A read may return fewer bytes than asked for, so each one continues at `done`. The loop
        // condition keeps the requested count above zero, so a result of 0 means the end of the
        // file.
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal interrupted the read before any byte came; the same read is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // The text is copied before close, which may change errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            return Fail(path.string() + ": cannot be read (" + why + ")");
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Reached when the file grew after fstat: `done` can then be 4194305, the spare byte included.
    if (done > MaxSaveBackupBytes) {
        return Fail(fmt::format("{}: more than a backup of a save holds (at most {} bytes)",
                                path.string(), MaxSaveBackupBytes));
    }
    // Cuts off the zero bytes the buffer was filled with, which would otherwise count as part of
    // the text. An empty file gives an empty string, not an error.
    bytes.resize(done);
    return bytes;
}

// All or nothing: the first bad entry ends the walk with its error, and the values gathered so far
// are dropped. Fields other than "type" and "value" are ignored.
Result<SavedEntries> EntriesFromJson(const json& document) {
    if (!document.is_object()) {
        return Fail("the document must be a JSON object of saved values");
    }
    SavedEntries values;
    values.reserve(document.size());
    for (const auto& [key, entry] : document.items()) {
        if (key.empty()) {
            return Fail("a key is empty");
        }
        // The messages below print the key as it is; this one quotes it so that the NUL shows as
        // an escape.
        if (key.find('\0') != std::string::npos) {
            return Fail(fmt::format("key {} holds a NUL character", Quoted(key)));
        }
        if (!entry.is_object()) {
            return Fail(fmt::format("\"{}\": must be an object with \"type\" and \"value\"", key));
        }
        const auto typeField = entry.find("type");
        // The type test must precede get_ref, which throws when the value is not a string.
        if (typeField == entry.end() || !typeField->is_string()) {
            return Fail(fmt::format("\"{}\": field \"type\" is missing or not a text", key));
        }
        const auto& typeName = typeField->get_ref<const std::string&>();
        const std::optional<ValueType> type = TypeFromName(typeName);
        if (!type) {
            return Fail(fmt::format(
                "\"{}\": unknown type \"{}\" (known: int32, int64, float, bool, string, int32list)",
                key, typeName));
        }
        const auto valueField = entry.find("value");
        // Only a missing field is caught here. A null is present and goes on to ValueFromJson,
        // where no type accepts it.
        if (valueField == entry.end()) {
            return Fail(fmt::format("\"{}\": field \"value\" is missing", key));
        }
        auto value = ValueFromJson(*type, *valueField);
        if (!value) {
            // With type int32 and value 2.5, key "a" gives: "a": field "value" needs a whole
            // number from -2147483648 to 2147483647 for type int32.
            return Fail(fmt::format("\"{}\": field \"value\" {} for type {}", key, value.Error(),
                                    typeName));
        }
        values.emplace_back(key, std::move(value).Value());
    }

    return values;
}

// Checks in order the syntax, the outer object, the keys and then each value, so a refused key is
// reported before a bad value.
Result<json> DecodeSaveBackup(std::string_view bytes,
                              const std::function<bool(std::string_view)>& knownKey) {
    // The shared checked parse names every key given twice before the document would keep only
    // the last of each.
    auto parsed = ParseJson(bytes, "", MaxBackupDepth);
    if (!parsed) {
        return Fail(parsed.Error());
    }
    const json document = std::move(parsed).Value();
    // Needed before the key check: items() on an array yields its indexes as keys, so [5] would be
    // reported as an unknown key "0".
    if (!document.is_object()) {
        return Fail("the document must be a JSON object of saved values");
    }
    // An empty function skips the check; calling one would throw. Unknown keys are collected first
    // so that one error can name several.
    if (knownKey) {
        std::vector<std::string> unknown;
        for (const auto& [key, entry] : document.items()) {
            // A key with a NUL is passed over here and left to EntriesFromJson, whose error says
            // what is wrong with it.
            if (key.find('\0') == std::string::npos && !knownKey(key)) {
                unknown.push_back(key);
            }
        }
        if (!unknown.empty()) {
            return Fail("keys this game does not save: " + NameKeys(unknown));
        }
    }
    // The conversion serves only as a check: its entries are discarded and the caller gets the
    // JSON document itself.
    if (auto entries = EntriesFromJson(document); !entries) {
        return Fail(entries.Error());
    }
    return document;
}

}  // namespace engine
