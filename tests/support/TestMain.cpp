// Test entry point: every test starts in a fresh "process" (class-wide state reset), with its
// log captured, and fails when it logs an error it did not declare (tests/support/ExpectError.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "tests/support/ExpectError.h"

namespace {

// The errors logged during the running test, and which of them a declaration claimed.
struct TestErrors {
    std::unique_ptr<engine::LogCapture> capture;
    std::vector<bool> declared;  // by line of the capture
};

TestErrors& Current() {
    static TestErrors errors;
    return errors;
}

class FreshProcess : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::Process::Reset();
        Current().capture = std::make_unique<engine::LogCapture>(engine::LogLevel::Error);
        Current().declared.clear();
    }

    // Listeners hear OnTestEnd in reverse order, so this runs before the result printer and a
    // failure added here still fails the test it belongs to.
    void OnTestEnd(const ::testing::TestInfo& info) override {
        // The reset tears down what the test left, which may log too.
        engine::Process::Reset();
        TestErrors& errors = Current();
        const std::vector<engine::LogLine> lines = errors.capture->Snapshot();
        errors.capture.reset();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].level == engine::LogLevel::Error &&
                (i >= errors.declared.size() || !errors.declared[i])) {
                ADD_FAILURE_AT(info.file(), info.line())
                    << "the test logged an error it did not declare (testsupport::ExpectError): "
                    << lines[i].text;
            }
        }
    }
};

}  // namespace

namespace testsupport {

ExpectError::ExpectError(std::string fragment, std::source_location where)
    : _fragment(std::move(fragment)), _where(where), _firstLine(0) {
    const auto& capture = Current().capture;
    if (capture == nullptr) {
        ADD_FAILURE_AT(_where.file_name(), static_cast<int>(_where.line()))
            << "ExpectError(\"" << _fragment << "\") outside a running test";
        return;
    }
    _firstLine = capture->Snapshot().size();
}

ExpectError::~ExpectError() {
    TestErrors& errors = Current();
    if (errors.capture == nullptr) {
        return;
    }
    const std::vector<engine::LogLine> lines = errors.capture->Snapshot();
    errors.declared.resize(lines.size(), false);
    std::vector<std::size_t> matching;
    for (std::size_t i = _firstLine; i < lines.size(); ++i) {
        if (lines[i].level == engine::LogLevel::Error &&
            lines[i].text.find(_fragment) != std::string::npos) {
            matching.push_back(i);
        }
    }
    const int line = static_cast<int>(_where.line());
    if (_exactly && matching.size() != *_exactly) {
        ADD_FAILURE_AT(_where.file_name(), line)
            << "the declared error \"" << _fragment << "\" was to come " << *_exactly
            << " time(s) and came " << matching.size();
        return;
    }
    if (!_exactly && matching.empty()) {
        ADD_FAILURE_AT(_where.file_name(), line)
            << "the declared error \"" << _fragment << "\" was never logged";
        return;
    }
    for (const std::size_t i : matching) {
        errors.declared[i] = true;
    }
}

}  // namespace testsupport

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess);
    return RUN_ALL_TESTS();
}
