#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/app/SdlWindow.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/image/Texture.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/render/gl/GlRenderer.hpp"
#include "engine/ui/UiSystem.hpp"

namespace testing_support {

/// A real window with the GL backend over an engine with input, UI and the render model, for
/// tests that check what is drawn. Needs a display (the gl tests run under Xvfb).
class GlFixture : public ::testing::Test {
protected:
    /// Opens a window whose framebuffer is `size` pixels; fails the test without a display.
    void open(glm::ivec2 size) {
        window.reset();
        engine = std::make_unique<engine::Engine>(7);
        std::string error;
        engine::SdlWindow::Settings settings;
        settings.size = size;
        settings.vsync = false;
        window = engine::SdlWindow::open(settings, error);
        ASSERT_TRUE(window) << error;
        input = &engine->addModule(std::make_unique<engine::Input>());
        engine->addModule(std::make_unique<engine::UiSystem>(*engine));
        engine->addModule(std::make_unique<engine::RenderWorld>(*engine));
        renderer = &engine->addModule(std::make_unique<engine::GlRenderer>());
        drawn = window->drawableSize();
        input->setScreenSize(drawn);
        renderer->setViewportSize(drawn);
    }

    /// Runs a frame (which draws) and reads back what it drew.
    engine::Texture frame() {
        engine->frame(1.0 / 60.0);
        return renderer->readPixels();
    }

    /// The colour at a pixel counted from the bottom-left, y up, as the UI counts.
    static glm::ivec3 pixel(const engine::Texture& image, int x, int yUp) {
        const int row = image.height() - 1 - yUp;
        const auto at = static_cast<std::size_t>((row * image.width() + x) * 4);
        return {image.pixels()[at], image.pixels()[at + 1], image.pixels()[at + 2]};
    }

    void TearDown() override {
        // The modules hold GL objects: they go before the context.
        engine.reset();
        window.reset();
    }

    engine::LogCapture log;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::SdlWindow> window;
    engine::Input* input = nullptr;
    engine::GlRenderer* renderer = nullptr;
    glm::ivec2 drawn{0};
};

}  // namespace testing_support
