#include "engine/render/gl/GlRenderer.hpp"

#include <malloc.h>

#include <cstring>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {
namespace {

/// A software GL driver allocates and frees megabytes of tile bins every frame. Served from the
/// heap and not handed back to the system, that memory is reused as it stands; mapped afresh
/// each time, every page of it faults in again, which cost a fifth of a frame on two cores.
void keepFreedMemoryForReuse() {
    constexpr int kLargestHeapBlock = 64 << 20;
    constexpr int kHeldFreeMemory = 128 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kHeldFreeMemory);
}

}  // namespace

GlRenderer::GlRenderer() : ui_(batch_, textures_, fonts_), scene_(textures_, fonts_) {
    keepFreedMemoryForReuse();
}

void GlRenderer::render(Engine& engine) {
    draw(engine);
}

void GlRenderer::frameEnd(Engine& /*engine*/) {
    textures_.endFrame();
    fonts_.endFrame();
    scene_.endFrame();
}

void GlRenderer::drawNow(Engine& engine) {
    draw(engine);
}

void GlRenderer::draw(Engine& engine) {
    RenderWorld* world = engine.findModule<RenderWorld>();
    // Gathered here rather than read from the last frame: a screenshot between frames must not
    // walk entities destroyed since.
    const RenderFrame* frame = world ? &world->gather() : nullptr;
    const Color clear = frame && frame->camera ? scene_.background(*frame) : Color{0, 0, 0, 1};
    const glm::ivec2 sceneSize = frame ? sceneSizeFor(frame->quality) : viewport_;
    // The window has no depth buffer, so a 3D scene always draws off screen.
    const bool offScreen = frame && frame->camera;
    if (offScreen) {
        post_.begin(sceneSize);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, viewport_.x, viewport_.y);
    }
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame) {
        scene_.draw(*frame, offScreen ? sceneSize : viewport_,
                    engine.clock().realtimeSinceStartup());
    }
    // Laid out while the scene's last draws are still being rasterised: the passes after it
    // wait for them, and the UI's text and quads need nothing of the picture.
    const UiSystem* ui = engine.findModule<UiSystem>();
    if (ui) {
        ui_.gather(ui->drawList(), glm::vec2(viewport_), *ui);
    }
    if (offScreen) {
        post_.present(viewport_, frame->quality.bloom);
        // Handed over now, the scene is brought up to the window while the UI is submitted.
        glFlush();
    }
    stats_.meshDraws = scene_.meshDraws();
    stats_.shadingLamps = scene_.shadingLamps();
    stats_.lampsInView = scene_.lampsInView();
    stats_.triangles = scene_.triangles();
    stats_.scenePixels = offScreen ? sceneSize : viewport_;
    stats_.glowPixels = offScreen ? post_.glowPixels() : 0;
    stats_.uiDrawCalls = 0;
    if (ui) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        batch_.draw();
        stats_.uiDrawCalls = batch_.drawCalls();
    }
}

glm::ivec2 GlRenderer::sceneSizeFor(const RenderQuality& quality) const {
    const glm::vec2 scaled = glm::round(glm::vec2(viewport_) * quality.sceneScale);
    return glm::max(glm::ivec2(scaled), glm::ivec2(1));
}

Texture GlRenderer::readPixels() const {
    const auto width = static_cast<std::size_t>(viewport_.x);
    const auto height = static_cast<std::size_t>(viewport_.y);
    std::vector<std::uint8_t> bottomUp(width * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewport_.x, viewport_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL reads rows from the bottom; textures keep them from the top.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const std::size_t row = width * 4;
    for (std::size_t y = 0; y < height; ++y) {
        std::memcpy(&topDown[y * row], &bottomUp[(height - 1 - y) * row], row);
    }
    for (std::size_t i = 3; i < topDown.size(); i += 4) {
        topDown[i] = 255;
    }
    return Texture("screenshot", viewport_.x, viewport_.y, std::move(topDown));
}

}  // namespace engine
