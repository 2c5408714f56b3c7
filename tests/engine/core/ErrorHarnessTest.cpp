// The test main turns an error a test did not declare into a failure: a behaviour that throws
// in Update during a stepped frame fails its test unless the test declares the error, and a
// declared error that never comes fails too. The DISABLED_ tests are the subjects; the last
// test runs them in a child of this very binary and reads the verdicts.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/frame.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/ExpectError.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

namespace {

using coretest::StepSeconds;

class ThrowsInUpdate : public engine::Behaviour {
protected:
    void Update() override { throw std::runtime_error("the rear wheel left the road"); }
};

void RideAFrameThatThrows() {
    engine::GameObject::Create("Thrower").AddComponent<ThrowsInUpdate>();
    engine::Frame::Step(StepSeconds);
}

TEST(ErrorHarnessSubject, DISABLED_UndeclaredThrowInUpdate) {
    RideAFrameThatThrows();
}

TEST(ErrorHarnessSubject, DISABLED_DeclaredThrowInUpdate) {
    testsupport::ExpectError expected("Update of");
    RideAFrameThatThrows();
}

TEST(ErrorHarnessSubject, DISABLED_DeclaredErrorThatNeverComes) {
    testsupport::ExpectError expected("the rear wheel left the road");
    engine::GameObject::Create("Calm");
    engine::Frame::Step(StepSeconds);
}

TEST(ErrorHarnessSubject, DISABLED_DeclaredNoneButOneComes) {
    testsupport::ExpectError expected("Update of");
    RideAFrameThatThrows();
    expected.Exactly(0);
}

// A declaration covers only its own scope: the same throw after it has ended is undeclared.
TEST(ErrorHarnessSubject, DISABLED_ThrowAfterTheDeclarationEnded) {
    {
        testsupport::ExpectError expected("Update of");
        RideAFrameThatThrows();
    }
    engine::Frame::Step(StepSeconds);
}

TEST(ErrorHarness, ChildRunsOfTheSubjectsPassOrFailAsDeclared) {
    struct Case {
        const char* test;
        bool passes;
        // Present in the child's output: the failure names the error and where it came from.
        const char* named;
        // Error lines on the child's console, as testsupport::LoggedErrors finds them: what a
        // test of the game binary sees of its errors.
        std::size_t consoleErrors;
    };
    const Case cases[] = {
        {"DISABLED_UndeclaredThrowInUpdate", false,
         "the test logged an error it did not declare (testsupport::ExpectError): behaviour: "
         "Update of (anonymous namespace)::ThrowsInUpdate on 'Thrower' failed: the rear wheel "
         "left the road",
         1},
        {"DISABLED_DeclaredThrowInUpdate", true, "[       OK ]", 1},
        {"DISABLED_DeclaredErrorThatNeverComes", false,
         "the declared error \"the rear wheel left the road\" was never logged", 0},
        {"DISABLED_DeclaredNoneButOneComes", false,
         "the declared error \"Update of\" was to come 0 time(s) and came 1", 1},
        {"DISABLED_ThrowAfterTheDeclarationEnded", false,
         "did not declare (testsupport::ExpectError): behaviour: Update of", 2},
    };
    // Read here: a shell given /proc/self/exe would run itself.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        const auto result = testsupport::RunProgram(
            self,
            std::string("--gtest_also_run_disabled_tests --gtest_filter=ErrorHarnessSubject.") +
                c.test,
            dir.Path());
        EXPECT_EQ(result.exitCode == 0, c.passes) << result.out << result.err;
        EXPECT_NE(result.out.find(c.named), std::string::npos) << result.out;
        EXPECT_EQ(testsupport::LoggedErrors(result.err).size(), c.consoleErrors) << result.err;
        // The filter matched: exactly one test ran.
        EXPECT_NE(result.out.find("1 test from 1 test suite ran"), std::string::npos) << result.out;
    }
}

}  // namespace
