// Declares an error a test provokes on purpose. The test main fails every test that logs an
// error (LogLevel::Error) it did not declare, and every declaration whose error never came.
#pragma once

#include <cstddef>
#include <optional>
#include <source_location>
#include <string>

namespace testsupport {

// While it lives, error lines containing `fragment` belong to the test; when it ends, at least
// one must have been logged. Scope it around the provoking step, or make it a fixture member to
// cover a fixture's TearDown too:
//   testsupport::ExpectError expected("behaviour: Update of");
class ExpectError {
public:
    explicit ExpectError(std::string fragment,
                         std::source_location where = std::source_location::current());
    ~ExpectError();
    ExpectError(const ExpectError&) = delete;
    ExpectError& operator=(const ExpectError&) = delete;

    // For a step that may or may not fail (an injected fault that a short write never reaches):
    // exactly `count` matching lines must come instead, none when it is 0.
    void Exactly(std::size_t count) { _exactly = count; }

private:
    std::string _fragment;
    std::optional<std::size_t> _exactly;
    std::source_location _where;  // where a missing error is reported
    std::size_t _firstLine;       // the first line of the test's log this declaration covers
};

}  // namespace testsupport
