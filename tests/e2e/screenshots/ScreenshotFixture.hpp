#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/image/PngCodec.hpp"

extern char** environ;

namespace screenshots {

namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("rushline-shots-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!HasFailure()) {
            fs::remove_all(folder, ignored);
        }
    }

    /// Runs the game on `script` (its `@` stands for the test's folder) with advert fill `ads`;
    /// the exit status.
    int play(std::string script, const char* ads = "nofill") {
        for (std::size_t at = script.find('@'); at != std::string::npos; at = script.find('@')) {
            script.replace(at, 1, folder.string());
        }
        const fs::path scriptFile = folder / "script.txt";
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args{RUSHLINE_GAME,
                                      "--profile",
                                      (folder / "profile.db").string(),
                                      "--seed",
                                      "1",
                                      "--ads",
                                      ads,
                                      "--window",
                                      "1280x720",
                                      "--script",
                                      scriptFile.string()};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            return -1;
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// The screenshot `name` in the test's folder, decoded; fails the test when there is none.
    engine::PngCodec::Decoded shot(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        return engine::PngCodec().decode(bytes, name);
    }

    /// The colour at a pixel, rows counted from the top as the image stores them.
    static glm::ivec3 at(const engine::Texture& image, int x, int y) {
        const auto i = static_cast<std::size_t>((y * image.width() + x) * 4);
        return {image.pixels()[i], image.pixels()[i + 1], image.pixels()[i + 2]};
    }

    /// Every other pixel of the box from `from` to `to` (exclusive) is within 3 of its first one:
    /// an opaque message over `behind`, which would otherwise show through.
    static void expectOneFlatColour(const engine::Texture& image, glm::ivec2 from, glm::ivec2 to,
                                    const char* behind) {
        const glm::ivec3 box = at(image, from.x, from.y);
        for (int y = from.y; y < to.y; y += 2) {
            for (int x = from.x; x < to.x; x += 2) {
                const glm::ivec3 d = glm::abs(at(image, x, y) - box);
                ASSERT_LE(std::max({d.r, d.g, d.b}), 3)
                    << behind << " shows through the message at " << x << ", " << y;
            }
        }
    }

    static bool near(glm::ivec3 colour, glm::ivec3 expected) {
        const glm::ivec3 d = glm::abs(colour - expected);
        return d.r <= 12 && d.g <= 12 && d.b <= 12;
    }

    /// Pixels of near-white text inside a box of the image.
    static int litPixels(const engine::Texture& image, glm::ivec2 from, glm::ivec2 to) {
        int lit = 0;
        for (int y = from.y; y < to.y; ++y) {
            for (int x = from.x; x < to.x; ++x) {
                const glm::ivec3 c = at(image, x, y);
                lit += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
            }
        }
        return lit;
    }

    fs::path folder;
};

}  // namespace screenshots
