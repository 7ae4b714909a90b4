#include <spawn.h>
#include <sys/wait.h>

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

namespace {

namespace fs = std::filesystem;

/// The game run in a window under the test's display, playing a script that takes screenshots.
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

// The boot screen's title sits above the middle; its loading bar low down, orange as it fills
// over the grey of what is still to come.
constexpr glm::ivec2 kTitleFrom{340, 220};
constexpr glm::ivec2 kTitleTo{940, 340};
constexpr glm::ivec3 kBarFill{255, 140, 25};
constexpr glm::ivec3 kBarBack{51, 56, 71};

TEST_F(ScreenshotTest, BootScreenShowsTheTitleAndTheFillingBarThenTheMenuReplacesIt) {
    ASSERT_EQ(play("wait 0.5\n"
                   "screenshot @/boot.png\n"
                   "wait 3\n"
                   "expect scene 1\n"
                   "screenshot @/menu.png\n"
                   "quit\n"),
              0);
    const auto boot = shot("boot.png");
    ASSERT_TRUE(boot.ok()) << "boot.png: " << boot.error;
    ASSERT_EQ(boot.texture->width(), 1280);
    ASSERT_EQ(boot.texture->height(), 720);
    EXPECT_GT(litPixels(*boot.texture, kTitleFrom, kTitleTo), 4000) << "the title's lit text";
    EXPECT_TRUE(near(at(*boot.texture, 330, 580), kBarFill)) << "the bar's filled start";
    EXPECT_TRUE(near(at(*boot.texture, 950, 580), kBarBack)) << "the bar's empty end";

    const auto menu = shot("menu.png");
    ASSERT_TRUE(menu.ok()) << "menu.png: " << menu.error;
    // The menu's own scene (its car on show) now fills the title's place: most of it changed.
    int unchanged = 0;
    int total = 0;
    for (int y = kTitleFrom.y; y < kTitleTo.y; y += 4) {
        for (int x = kTitleFrom.x; x < kTitleTo.x; x += 4) {
            unchanged += near(at(*menu.texture, x, y), at(*boot.texture, x, y)) ? 1 : 0;
            ++total;
        }
    }
    EXPECT_LT(unchanged, total / 2) << "the boot title and its backdrop are gone";
    EXPECT_FALSE(near(at(*menu.texture, 330, 580), kBarFill)) << "the full bar hid itself";
}

TEST_F(ScreenshotTest, ARaceShowsThePlayersCarOnTheRoadUnderTheHud) {
    ASSERT_EQ(play("wait 0.1\n"
                   "load 2\n"
                   "wait 5\n"
                   "expect scene 2\n"
                   "screenshot @/race.png\n"
                   "quit\n",
                   "off"),
              0);
    const auto race = shot("race.png");
    ASSERT_TRUE(race.ok()) << "race.png: " << race.error;
    const engine::Texture& image = *race.texture;
    auto asphaltShare = [&image](glm::ivec2 from, glm::ivec2 to) {
        int asphalt = 0;
        int samples = 0;
        for (int y = from.y; y < to.y; y += 4) {
            for (int x = from.x; x < to.x; x += 4, ++samples) {
                const glm::ivec3 c = at(image, x, y);
                const bool grey = std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 24;
                asphalt += grey && c.r > 15 && c.r < 130 ? 1 : 0;
            }
        }
        return static_cast<double>(asphalt) / samples;
    };
    // The chase camera keeps the car in the middle of the lower half, on dark grey asphalt.
    EXPECT_GT(asphaltShare({540, 640}, {740, 700}), 0.6) << "the road under the car";
    EXPECT_LT(asphaltShare({560, 420}, {720, 560}), 0.4) << "the car standing on the road";
    EXPECT_GT(litPixels(image, {20, 15}, {280, 105}), 100) << "the score on the HUD";
}

TEST_F(ScreenshotTest, HeadlessRunsSkipScreenshotsAndCarryOn) {
    // The same script without a display must neither fail nor write a file.
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    const int status = play("screenshot @/none.png\nwait 0.2\nquit\n");
    if (!saved.empty()) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(folder / "none.png"));
}

}  // namespace
