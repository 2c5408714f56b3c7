// `lanesplit save path|export|import`: lets players back up and move a save.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Commands.h"
#include "engine/services/TrustedClock.h"
#include "engine/storage/SaveDatabase.h"

namespace app {
namespace {

constexpr int ExitFailed = 1;

int Fail(const std::string& message) {
    std::cerr << "lanesplit: " << message << "\n";
    return ExitFailed;
}

// Writes beside the target and renames, so an interrupted export never leaves
// half a backup under the name the player asked for.
bool WriteWhole(const std::filesystem::path& target, const std::string& text, std::string& error) {
    std::filesystem::path temp = target;
    temp += ".partial";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot move the backup to " + target.string();
        return false;
    }
    return true;
}

// A backup restores progress, not time: the trusted clock's mark keeps the
// later of the two, so an old backup cannot re-open a daily reward.
void KeepLaterClockMark(engine::ObscuredStore& store, nlohmann::json& document) {
    const std::string key(engine::TrustedClock::HighWaterKey);
    const std::int64_t current = store.GetLong(key, -1);
    if (current < 0 || !document.is_object()) {
        return;
    }
    const auto entry = document.find(key);
    if (entry != document.end() && entry->is_object() && entry->contains("value") &&
        (*entry)["value"].is_number_integer() && (*entry)["value"].get<std::int64_t>() >= current) {
        return;
    }
    document[key] = {{"type", "int64"}, {"value", current}};
}

}  // namespace

int SavePath(const GlobalOptions& options) {
    std::cout << (ResolveDataDir(options) / "save.db").string() << "\n";
    return 0;
}

int SaveExport(const GlobalOptions& options, const std::string& file) {
    auto database = engine::SaveDatabase::Open(ResolveDataDir(options));
    if (!database) {
        return Fail("save export: the save could not be opened");
    }
    const std::string text = database->Obscured().Export().dump(2) + "\n";
    if (file == "-") {
        std::cout << text;
        return 0;
    }
    std::string error;
    if (!WriteWhole(file, text, error)) {
        return Fail("save export: " + error);
    }
    return 0;
}

int SaveImport(const GlobalOptions& options, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Fail("save import: cannot read " + file);
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    nlohmann::json document = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (document.is_discarded()) {
        return Fail("save import: " + file + ": not valid JSON; the save was not changed");
    }
    auto database = engine::SaveDatabase::Open(ResolveDataDir(options));
    if (!database) {
        return Fail("save import: the save could not be opened");
    }
    KeepLaterClockMark(database->Obscured(), document);
    std::string error;
    if (!database->Obscured().Import(document, error)) {
        return Fail("save import: " + file + ": " + error + "; the save was not changed");
    }
    return 0;
}

}  // namespace app
