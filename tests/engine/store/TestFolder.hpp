/*
 * Gives a test an empty directory of its own for as long as the object lives.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace engine::testing {

/// A fresh folder under the system's temporary directory, removed with everything in it.
class TestFolder {
public:
    TestFolder() {
        static std::atomic<int> counter{0};
        // The process id separates test programs running at once, and the counter separates
        // folders within one program.
        path_ = std::filesystem::temp_directory_path() /
                ("rushline-store-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // An ended process with the same id may have left files here.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        // With an error_code a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
