// `lanesplit save path|export|import`: lets players back up and move a save.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Commands.h"
#include "engine/core/Result.h"
#include "engine/core/TextFile.h"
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
engine::Result<void> WriteWhole(const std::filesystem::path& target, const std::string& text) {
    std::filesystem::path temp = target;
    temp += ".partial";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return engine::Fail("cannot write " + temp.string());
        }
        out << text;
        out.flush();
        if (!out) {
            return engine::Fail("cannot write " + temp.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return engine::Fail("cannot move the backup to " + target.string());
    }
    return {};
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
    if (const auto written = WriteWhole(file, text); !written) {
        return Fail("save export: " + written.Error());
    }
    return 0;
}

int SaveImport(const GlobalOptions& options, const std::string& file) {
    const auto text = engine::ReadTextFile(file);
    if (!text) {
        return Fail("save import: " + text.Error());
    }
    nlohmann::json document = nlohmann::json::parse(text.Value(), nullptr, false);
    if (document.is_discarded()) {
        return Fail("save import: " + file + ": not valid JSON; the save was not changed");
    }
    auto database = engine::SaveDatabase::Open(ResolveDataDir(options));
    if (!database) {
        return Fail("save import: the save could not be opened");
    }
    KeepLaterClockMark(database->Obscured(), document);
    if (const auto imported = database->Obscured().Import(document); !imported) {
        return Fail("save import: " + file + ": " + imported.Error() +
                    "; the save was not changed");
    }
    return 0;
}

}  // namespace app
