// A scratch folder for one test, removed when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

// The folder lives exactly as long as this object, so keep the object alive while anything still
// uses its files.
class TempDir {
public:
    TempDir() {
        const char* root = std::getenv("LANESPLIT_TEST_TMP");
        std::filesystem::path base =
            root != nullptr ? root : std::filesystem::temp_directory_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "test";
        // Parameterized test names contain slashes: "Maps/Ride.Runs/0" becomes "Maps_Ride.Runs_0".
        // Left in, they would nest folders, and the destructor would remove only the innermost.
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        std::random_device rd;
        _path = base / (name + "-" + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        // With an error code a failed removal is ignored; an exception leaving the destructor
        // would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& child) const {
        return _path / child;
    }

private:
    std::filesystem::path _path;
};

}  // namespace testsupport
