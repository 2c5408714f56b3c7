// Test entry point: every test starts in a fresh "process" (class-wide state
// reset) and with a scratch folder of its own.
#include <gtest/gtest.h>

#include "engine/core/Process.h"

namespace {

class FreshProcess : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { engine::Process::Reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { engine::Process::Reset(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    return RUN_ALL_TESTS();
}
