/*
 * Gives a test an empty assets root of its own: the constructor creates a folder under the
 * system's temporary directory and points the resources at it, and the destructor undoes both. A
 * test calls write before the code under test loads a resource, and can take real data as a
 * starting text through shipped.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "support/FileBytes.hpp"

namespace testing_support {

/// A throwaway assets folder that the resources use while the test runs.
class TempAssets : public ::testing::Test {
protected:
    TempAssets() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps apart test processes that run at the same time, and the test name
        // keeps apart tests within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("rushline-assets-" + std::to_string(::getpid()) + "-" + test->name());
        // An earlier process with the same id may have left files here, and the test must start
        // empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::Resources::setRoot(folder);
    }
    ~TempAssets() override {
        // The root is reset first, so the resources never point at a folder that is already
        // deleted.
        engine::Resources::resetRoot();
        std::filesystem::remove_all(folder);
    }

    /// Writes `<folder>/<resource>.json`.
    void write(std::string_view resource, std::string_view text) const {
        auto file = folder / std::filesystem::path(resource);
        // Appending keeps dots in the resource name: "a.b" becomes "a.b.json", where replacing the
        // extension would give "a.json".
        file += ".json";
        std::filesystem::create_directories(file.parent_path());
        writeFile(file, std::string(text));
    }

    /// The text of a shipped data file.
    static std::string shipped(std::string_view resource) {
        auto file =
            std::filesystem::path(RUSHLINE_SHIPPED_ASSETS) / std::filesystem::path(resource);
        file += ".json";
        return readFile(file);
    }

    std::filesystem::path folder;
    engine::LogCapture log;
};

}  // namespace testing_support
