// The device facts in force: the operating system's own until the app (or a test) sets them,
// and back to those after a process reset.
#include <gtest/gtest.h>

#include "engine/core/Process.h"
#include "engine/services/PlatformFacts.h"

namespace {

using engine::PlatformFacts;

TEST(PlatformFacts, HeadlessFactsComeFromThisMachine) {
    const PlatformFacts facts = PlatformFacts::FromOperatingSystem();
    EXPECT_GE(facts.ProcessorCount, 1);
    EXPECT_GT(facts.SystemMemoryMb, 0);
    EXPECT_EQ(facts.ScreenWidthPx, 1280);
    EXPECT_EQ(facts.ScreenHeightPx, 720);
    EXPECT_EQ(facts.GraphicsShaderLevel, 35);
    EXPECT_EQ(facts.GraphicsMemoryMb, 1024);
    EXPECT_FALSE(facts.HasAccelerometer);
    EXPECT_EQ(facts.SafeArea, (engine::ScreenRect{0.0f, 0.0f, 1280.0f, 720.0f}));
    EXPECT_EQ(PlatformFacts::Current(), facts);
}

TEST(PlatformFacts, SetFactsHoldUntilAProcessReset) {
    PlatformFacts phone;
    phone.ProcessorCount = 8;
    phone.ScreenWidthPx = 2400;
    phone.ScreenHeightPx = 1080;
    phone.SafeArea = {96.0f, 0.0f, 2208.0f, 1080.0f};
    phone.HasAccelerometer = true;
    PlatformFacts::Set(phone);
    EXPECT_EQ(PlatformFacts::Current(), phone);

    engine::Process::Reset();
    EXPECT_EQ(PlatformFacts::Current(), PlatformFacts::FromOperatingSystem());
}

}  // namespace
