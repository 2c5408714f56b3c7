// The simulation against its records: a free ride in traffic, a crash and recovery and a police
// contact, ridden by the real binary, must give the traces recorded in tests/app/recorded/ (the
// players' recorded online rides replay on the same simulation). A change fails with the first
// frame and field that differ. LANESPLIT_RECORD_RIDES=1 rewrites the records instead: see
// scripts/ride-hashes --record.
//
// A record keeps the ride's trace hash (the check itself) and, to say where a changed ride first
// parts from it, one byte per trace field per frame: a 30 s trace is 480 KB, its record 67 KB.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

const fs::path SourceDir = LANESPLIT_SOURCE_DIR;
const fs::path RecordDir = SourceDir / "tests/app/recorded";

// The rides on record; each is tests/app/scenarios/<name>.json.
const std::string RecordedScenarios[] = {
    "bot_rides_city_traffic_at_night",
    "extra_life_recovers_from_a_slow_car_crash",
    "police_contact_crashes",
};

struct Record {
    std::string traceHash;
    std::vector<std::string> fields;
    std::vector<std::string> frames;  // a frame's digest: two hex digits per field
};

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The low byte of FNV-1a over each field's JSON text ("--" where the frame lacks the field):
// it changes whenever a single character of a same-length value does.
std::string FrameDigest(const ordered_json& frame, const std::vector<std::string>& fields) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string digest;
    for (const std::string& field : fields) {
        if (!frame.contains(field)) {
            digest += "--";
            continue;
        }
        const auto low = static_cast<unsigned>(Fnv1a(frame[field].dump()) & 0xffu);
        digest += Hex[low >> 4];
        digest += Hex[low & 0xfu];
    }
    return digest;
}

std::string FieldDigest(const std::string& frameDigest, std::size_t field) {
    return frameDigest.substr(2 * field, 2);
}

// [Section] Record files
//
// "#" lines are comments, then "traceHash H", "fields F1 F2 ..." and one digest line per frame.

std::string RecordPath(const std::string& scenario) {
    return (RecordDir / (scenario + ".digest")).string();
}

bool ReadRecord(const std::string& path, Record& record, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "no record " + path + " (make it with scripts/ride-hashes --record)";
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "traceHash") {
            words >> record.traceHash;
        } else if (key == "fields") {
            for (std::string field; words >> field;) {
                record.fields.push_back(field);
            }
        } else if (key.size() == 2 * record.fields.size() && !record.fields.empty()) {
            record.frames.push_back(key);
        } else {
            error = path + ": cannot read the line \"" + line + "\"";
            return false;
        }
    }
    if (record.traceHash.empty() || record.fields.empty()) {
        error = path + ": no traceHash or fields line";
        return false;
    }
    return true;
}

void WriteRecord(const std::string& path, const std::string& scenario, const Record& record) {
    fs::create_directories(RecordDir);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "# The recorded ride of tests/app/scenarios/" << scenario << ".json\n"
        << "# (tests/app/RecordedRideTest.cpp). Rewrite it on purpose only, with\n"
        << "# scripts/ride-hashes --record; each later line is one frame: per field a byte of\n"
        << "# FNV-1a over its JSON text.\n"
        << "traceHash " << record.traceHash << "\nfields";
    for (const std::string& field : record.fields) {
        out << ' ' << field;
    }
    out << '\n';
    for (const std::string& frame : record.frames) {
        out << frame << '\n';
    }
    ASSERT_TRUE(static_cast<bool>(out.flush())) << "cannot write " << path;
}

// [Section] Comparison

// Where the ride first parts from its record, for the failure message.
std::string FirstDifference(const Record& recorded, const Record& now,
                            const std::vector<ordered_json>& frames) {
    const std::size_t common = std::min(recorded.frames.size(), now.frames.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (recorded.frames[i] == now.frames[i]) {
            continue;
        }
        std::string text = "first difference at frame " + std::to_string(i) + ", field";
        const char* separator = " ";
        for (std::size_t f = 0; f < recorded.fields.size(); ++f) {
            if (FieldDigest(recorded.frames[i], f) != FieldDigest(now.frames[i], f)) {
                const std::string& field = recorded.fields[f];
                text += separator + field + " (now " +
                        (frames[i].contains(field) ? frames[i][field].dump() : "absent") + ")";
                separator = ", ";
            }
        }
        return text + "\n  the frame now: " + frames[i].dump();
    }
    if (recorded.frames.size() != now.frames.size()) {
        return "the same frames up to frame " + std::to_string(common) + "; the ride now has " +
               std::to_string(now.frames.size()) + " frames, the record " +
               std::to_string(recorded.frames.size());
    }
    return "every recorded field matches: something outside them differs";
}

class RecordedRide : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedRide, RidesAsRecorded) {
    const std::string& scenario = GetParam();
    testsupport::TempDir dir;
    const fs::path trace = dir / "trace.jsonl";
    const auto result = testsupport::RunLanesplit(
        "ride --headless --scenario " + (SourceDir / "tests/app/scenarios" / scenario).string() +
            ".json --trace " + trace.string(),
        dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;

    std::vector<ordered_json> frames;
    std::istringstream lines(testsupport::ReadAll(trace));
    for (std::string line; std::getline(lines, line);) {
        frames.push_back(ordered_json::parse(line));
    }
    ASSERT_FALSE(frames.empty());

    Record now;
    now.traceHash = ordered_json::parse(result.out)["traceHash"].get<std::string>();
    const std::string path = RecordPath(scenario);
    const char* recording = std::getenv("LANESPLIT_RECORD_RIDES");
    if (recording != nullptr && std::string_view(recording) == "1") {
        for (const auto& [field, value] : frames.front().items()) {
            now.fields.push_back(field);
        }
        for (const ordered_json& frame : frames) {
            now.frames.push_back(FrameDigest(frame, now.fields));
        }
        WriteRecord(path, scenario, now);
        std::cout << "recorded " << path << " (" << now.traceHash << ")\n";
        return;
    }

    Record recorded;
    std::string error;
    ASSERT_TRUE(ReadRecord(path, recorded, error)) << error;
    now.fields = recorded.fields;
    for (const ordered_json& frame : frames) {
        now.frames.push_back(FrameDigest(frame, now.fields));
    }
    if (now.traceHash != recorded.traceHash || now.frames != recorded.frames) {
        ADD_FAILURE() << scenario << " no longer rides as recorded in " << path << "\n  "
                      << FirstDifference(recorded, now, frames) << "\n  trace hash "
                      << now.traceHash << ", recorded " << recorded.traceHash
                      << "\n  A change meant to alter the simulation rewrites the records with "
                         "scripts/ride-hashes --record.";
    }
}

INSTANTIATE_TEST_SUITE_P(Records, RecordedRide, ::testing::ValuesIn(RecordedScenarios),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

}  // namespace
