#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/SdlWindow.hpp"

namespace {

/// Points DISPLAY somewhere else for the life of the object, then back.
class DisplayOverride {
public:
    explicit DisplayOverride(const char* display) {
        const char* current = std::getenv("DISPLAY");
        had_ = current != nullptr;
        saved_ = had_ ? current : "";
        setenv("DISPLAY", display, 1);
    }
    ~DisplayOverride() {
        if (had_) {
            setenv("DISPLAY", saved_.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    DisplayOverride(const DisplayOverride&) = delete;
    DisplayOverride& operator=(const DisplayOverride&) = delete;

private:
    bool had_ = false;
    std::string saved_;
};

TEST(SdlWindowTest, AWindowOpensOnTheDisplayOnceItAnswersAfterOneThatDidNot) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the gl tests run under Xvfb";
    engine::SdlWindow::Settings settings;
    settings.size = {160, 120};
    settings.vsync = false;
    std::string error;
    {
        // No X server listens on this display: SDL comes up off screen, and that is no window.
        const DisplayOverride unanswered(":9999");
        EXPECT_EQ(engine::SdlWindow::open(settings, error), nullptr);
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
    }
    // The fallback that came up meanwhile must not stand in for the display that now answers.
    error.clear();
    const auto window = engine::SdlWindow::open(settings, error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(window->drawableSize(), glm::ivec2(160, 120));
}

}  // namespace
