// Class-wide resets run layer by layer (the program, game, content, backends, engine) and by
// name within a layer, whatever order they were registered in, so the order no longer hangs on
// static initialisation across files and libraries.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"

namespace {

using engine::Process;
using engine::ResetLayer;

// What the resets registered below did, heard only while a test listens (they stay registered
// for the rest of the binary).
struct Heard {
    bool listening = false;
    std::vector<std::string> names;
    // The frame count each reset of the second test saw.
    std::int64_t framesSeenByTheProbe = -1;
    std::int64_t framesSeenBeforeTime = -1;
    std::int64_t framesSeenAfterTime = -1;
};

Heard& Ears() {
    static Heard heard;
    return heard;
}

// Registered by the macro in this file, which no library compiles: the program's own layer.
void ProbeReset() {
    if (Ears().listening) {
        Ears().framesSeenByTheProbe = engine::Time::frameCount();
    }
}

}  // namespace

LANESPLIT_REGISTER_RESET(ResetOrderProbe, &ProbeReset);

namespace {

void Register(ResetLayer layer, const std::string& name) {
    Process::RegisterReset(layer, name, [name] {
        if (Ears().listening) {
            Ears().names.push_back(name);
        }
    });
}

struct Listening {
    Listening() {
        Ears() = Heard{};
        Ears().listening = true;
    }
    ~Listening() { Ears().listening = false; }
};

TEST(ResetOrder, ByLayerThenByNameWhateverTheRegistrationOrder) {
    // Deliberately scrambled: the engine's first, the program's last.
    Register(ResetLayer::Engine, "ResetOrder.EngineB");
    Register(ResetLayer::Content, "ResetOrder.Content");
    Register(ResetLayer::Game, "ResetOrder.GameB");
    Register(ResetLayer::Backend, "ResetOrder.Backend");
    Register(ResetLayer::Engine, "ResetOrder.EngineA");
    Register(ResetLayer::Game, "ResetOrder.GameA");
    Register(ResetLayer::App, "ResetOrder.App");
    // Registered again, in another layer: the later entry replaces the first.
    Register(ResetLayer::App, "ResetOrder.Moved");
    Register(ResetLayer::Engine, "ResetOrder.Moved");

    Listening listening;
    Process::Reset();
    EXPECT_EQ(Ears().names, (std::vector<std::string>{"ResetOrder.App", "ResetOrder.GameA",
                                                      "ResetOrder.GameB", "ResetOrder.Content",
                                                      "ResetOrder.Backend", "ResetOrder.EngineA",
                                                      "ResetOrder.EngineB", "ResetOrder.Moved"}));
}

// Against the engine's own resets: the engine's clocks ("Time") reset after every other layer,
// and within the engine layer by name.
TEST(ResetOrder, TheEngineResetsLastAndItsClocksByName) {
    Process::RegisterReset(ResetLayer::Engine, "A", [] {
        if (Ears().listening) {
            Ears().framesSeenBeforeTime = engine::Time::frameCount();
        }
    });
    Process::RegisterReset(ResetLayer::Engine, "Zz", [] {
        if (Ears().listening) {
            Ears().framesSeenAfterTime = engine::Time::frameCount();
        }
    });
    for (int i = 0; i < 3; ++i) {
        engine::Frame::Step(coretest::StepSeconds);
    }
    Listening listening;
    Process::Reset();
    EXPECT_EQ(Ears().framesSeenByTheProbe, 3) << "the program's layer resets before the engine's";
    EXPECT_EQ(Ears().framesSeenBeforeTime, 3);
    EXPECT_EQ(Ears().framesSeenAfterTime, 0);
}

}  // namespace
