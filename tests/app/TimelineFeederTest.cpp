// The scenario timeline as the motorbike feels it: a button held across timeline steps stays
// down (a steering change does not end a front lift or a nitro burn), and the timeline's
// steering wins over a window's devices, which set the stick in their poll every frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <string>

#include "app/RideRunner.h"
#include "app/RideScenario.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

int FrameAt(float seconds) {
    return static_cast<int>(seconds * 60.0f + 0.5f);
}

TimelineEntry Step(float seconds) {
    TimelineEntry entry;
    entry.frame = FrameAt(seconds);
    return entry;
}

// A free ride without traffic on a bike with 8 s of nitro; the countdown is over by 4 s.
RideScenario QuietRide(float seconds) {
    RideScenario s;
    s.bike = "kestrel_300";
    s.overrides.nitro = 8.0f;
    s.traffic = false;
    s.seconds = seconds;
    TimelineEntry gas = Step(0.0f);
    gas.gas = true;
    s.timeline.push_back(gas);
    return s;
}

// The trace line of every frame, by frame.
std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream text(testsupport::ReadAll(file));
    for (std::string line; std::getline(text, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(TimelineFeeder, AButtonHeldOverASteeringChangeStaysDown) {
    using Trace = std::vector<nlohmann::json>;
    struct Case {
        const char* name;
        void (*hold)(TimelineEntry&, bool);
        // What the 2 s hold left behind.
        double (*measure)(const nlohmann::json& summary, const Trace& trace);
        double expected;
    };
    const Case cases[] = {
        // The lift takes 1 s to rise; the second at full lift counts.
        {"front lift", [](TimelineEntry& e, bool held) { e.frontLift = held; },
         [](const nlohmann::json& summary, const Trace&) {
             return summary["frontLiftSeconds"].get<double>();
         },
         1.0},
        // 8 s of nitro, 2 of them burnt.
        {"nitro", [](TimelineEntry& e, bool held) { e.nitro = held; },
         [](const nlohmann::json&, const Trace& trace) {
             return trace.back()["nitro"].get<double>();
         },
         6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Process::Reset();
        testsupport::TempDir dir;
        RideScenario s = QuietRide(7.0f);
        // Held from 4 s to 6 s; the steering changes at 4.5 s without a word about the button.
        TimelineEntry press = Step(4.0f);
        c.hold(press, true);
        TimelineEntry steer = Step(4.5f);
        steer.steering = 0.2f;
        TimelineEntry release = Step(6.0f);
        c.hold(release, false);
        s.timeline.insert(s.timeline.end(), {press, steer, release});

        const auto summary = RunRide(s, (dir / "trace.jsonl").string());
        ASSERT_TRUE(summary) << summary.Error();
        const Trace trace = ReadTrace(dir / "trace.jsonl");
        ASSERT_EQ(trace.size(), static_cast<std::size_t>(FrameAt(7.0f)));
        EXPECT_NEAR(c.measure(summary.Value(), trace), c.expected, 0.05);
    }
}

// A window whose devices centre the stick in every poll, as a desktop without a pad does.
class CentringDevices final : public RideLoop {
public:
    explicit CentringDevices(int frames) : _frames(frames) {}
    engine::Result<void> Begin() override { return {}; }
    void PollDevices() override { engine::Input::SetAxis("Horizontal", 0.0f); }
    std::optional<float> NextFrame() override {
        if (_done >= _frames)
            return std::nullopt;
        ++_done;
        return engine::Frame::HeadlessStepSeconds;
    }
    void EndFrame() override {}
    void End() override {}
    [[nodiscard]] bool EndsAtGameOver() const override { return true; }

private:
    int _frames;
    int _done = 0;
};

TEST(TimelineFeeder, ScriptedSteeringWinsOverTheWindowsDevices) {
    testsupport::TempDir dir;
    RideScenario s = QuietRide(6.0f);
    TimelineEntry steer = Step(4.0f);
    steer.steering = 1.0f;
    s.timeline.push_back(steer);
    CentringDevices devices(FrameAt(6.0f));

    const auto summary = RunRide(s, (dir / "trace.jsonl").string(), &devices);
    ASSERT_TRUE(summary) << summary.Error();
    const auto trace = ReadTrace(dir / "trace.jsonl");
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(FrameAt(6.0f)));
    EXPECT_GT(trace.back()["steer"].get<double>(), 0.9) << "the bike follows the timeline";
}

}  // namespace
}  // namespace app
