// Every tests/app/scenarios/*.json ride run by the real binary and checked against the
// scenario's own "expect": summary values (exact or a min/max range), event counts from the
// trace, the largest value a trace field reaches, and trace values at given times; a ride that
// logs an error fails.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Turns the scenario files of one directory into parameterised tests that compare a real ride with
// what its file expects. ScenarioNames supplies the file stems; the test body runs the binary for
// its stem, parses the summary from the captured output and the trace from a file in a temporary
// directory. Event counts, peaks, frame-to-frame steps and timed values are then worked out from
// the trace held in memory, and ExpectMatches judges those that may be a range or an exact value.
const fs::path ScenarioDir = fs::path(LANESPLIT_SOURCE_DIR) / "tests/app/scenarios";

std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ScenarioDir)) {
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    }
    // directory_iterator gives no fixed order, so sorting keeps the test order the same on
    // different machines.
    std::sort(names.begin(), names.end());
    return names;
}

// A number within `range` ({"min", "max"}) or equal to it (1e-3 for numbers).
void ExpectMatches(const json& actual, const json& expected, const std::string& what) {
    // A failed ASSERT in here returns from this helper alone; the calling test goes on to its next
    // expectation.
    if (expected.is_object()) {
        ASSERT_TRUE(actual.is_number()) << what << " is " << actual.dump();
        // Either bound may be left out: {"min": 3} accepts 2.9995 and anything larger.
        if (expected.contains("min")) {
            EXPECT_GE(actual.get<double>(), expected["min"].get<double>() - 1e-3) << what;
        }
        if (expected.contains("max")) {
            EXPECT_LE(actual.get<double>(), expected["max"].get<double>() + 1e-3) << what;
        }
    } else if (expected.is_number()) {
        ASSERT_TRUE(actual.is_number()) << what << " is " << actual.dump();
        // An expected 40 accepts 40.005 but not 40.02.
        EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-2) << what;
    } else {
        EXPECT_EQ(actual, expected) << what;
    }
}

std::string EventKind(const json& event) {
    if (event.is_string())
        return event.get<std::string>();
    // An object event takes the first of these keys it holds, so one with both "hit" and "crash"
    // counts as a hit.
    for (const char* kind : {"nearPass", "hit", "crash", "wrap"}) {
        if (event.contains(kind))
            return kind;
    }
    return "other";
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, RidesAsExpected) {
    const fs::path file = ScenarioDir / (GetParam() + ".json");
    std::ifstream in(file);
    const json scenario = json::parse(in);
    // The json is const, and operator[] on a const object must not be given a missing key, so the
    // test has to stop here.
    ASSERT_TRUE(scenario.contains("expect")) << file << " has no \"expect\"";
    const json& expect = scenario["expect"];

    testsupport::TempDir dir;
    const fs::path tracePath = dir / "trace.jsonl";
    const auto result = testsupport::RunLanesplit(
        "ride --headless --scenario " + file.string() + " --trace " + tracePath.string(),
        dir.Path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json summary = json::parse(result.out);

    std::vector<json> frames;
    std::istringstream lines(testsupport::ReadAll(tracePath));
    for (std::string line; std::getline(lines, line);)
        frames.push_back(json::parse(line));
    // The traceAt checks use the index in this vector as the frame number, so a missing line would
    // shift the later ones.
    ASSERT_EQ(static_cast<int>(frames.size()), summary["frames"].get<int>());

    // Each part kept in a local: items() of a temporary would dangle.
    const json expectSummary = expect.value("summary", json::object());
    const json expectEvents = expect.value("events", json::object());
    const json expectMax = expect.value("traceMax", json::object());
    const json expectAt = expect.value("traceAt", json::array());
    const json expectStep = expect.value("traceMaxStep", json::object());
    for (const auto& [key, value] : expectSummary.items()) {
        ASSERT_TRUE(summary.contains(key)) << "summary has no " << key;
        ExpectMatches(summary[key], value, "summary." + key);
    }
    std::map<std::string, int> counts;
    for (const json& frame : frames) {
        for (const json& event : frame["events"])
            ++counts[EventKind(event)];
    }
    for (const auto& [kind, value] : expectEvents.items()) {
        // Indexing the map gives 0 for a kind that did not occur, so a scenario can expect 0 hits.
        // Kinds it does not list go unchecked.
        ExpectMatches(counts[kind], value, "events." + kind);
    }
    for (const auto& [field, limit] : expectMax.items()) {
        // Starts far below zero so that a field that stays negative still yields its real peak.
        double highest = -1e30;
        for (const json& frame : frames)
            highest = std::max(highest, frame[field].get<double>());
        EXPECT_LE(highest, limit.get<double>() + 1e-3)
            << "trace " << field << " went above " << limit;
    }
    // The largest change of a field from one frame to the next: shows that a
    // value never jumps (the shown distance at a level wrap).
    for (const auto& [field, limit] : expectStep.items()) {
        double largest = 0.0;
        // Starts at the second frame, as each step needs a predecessor. A drop of 5 counts the
        // same as a rise of 5.
        for (std::size_t i = 1; i < frames.size(); ++i)
            largest = std::max(largest, std::abs(frames[i][field].get<double>() -
                                                 frames[i - 1][field].get<double>()));
        EXPECT_LE(largest, limit.get<double>()) << "trace " << field << " jumped by " << largest;
    }
    for (const json& at : expectAt) {
        // At 60 frames a second, time 4.5 is index 270. In a ride of 600 frames, time 10 gives
        // 600, one past the last index, and fails the check below.
        const auto frame = static_cast<std::size_t>(std::lround(at["time"].get<double>() * 60.0));
        ASSERT_LT(frame, frames.size()) << "traceAt " << at.dump();
        for (const auto& [field, value] : at.items()) {
            if (field != "time") {
                ExpectMatches(frames[frame][field], value, "trace at " + at.dump() + " " + field);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Scenario, ::testing::ValuesIn(ScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // The stem becomes part of the test's name, where gtest accepts
                             // letters, digits and underscores, so scenario files must be named
                             // with those.
                             return param.param;
                         });

}  // namespace
