#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/EngineModule.hpp"
#include "engine/image/Texture.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/gl/FontLibrary.hpp"
#include "engine/render/gl/PostProcess.hpp"
#include "engine/render/gl/SceneRenderer.hpp"
#include "engine/render/gl/SpriteBatch.hpp"
#include "engine/render/gl/TextureCache.hpp"
#include "engine/render/gl/UiPainter.hpp"

namespace engine {

class Engine;

/// The OpenGL backend: in the frame's render hook it draws the render model (gathered from the
/// RenderWorld module) and then the UI model over it, on the current GL context. It only reads
/// the models. The scene is drawn at the resolution and with the effects the frame's quality
/// asks for, the UI always at the full resolution. Needs a current OpenGL 3.3 context when made
/// and whenever it draws.
class GlRenderer : public EngineModule {
public:
    /// Figures of the last frame drawn, for benchmarks.
    struct Stats {
        int meshDraws = 0;
        int uiDrawCalls = 0;
        /// The most point and spot lamps that shaded one mesh of the scene.
        int shadingLamps = 0;
        /// Lit lamps whose light could reach what showed.
        int lampsInView = 0;
        /// Triangles of the mesh draws.
        long long triangles = 0;
        /// The resolution the 3D scene was drawn at.
        glm::ivec2 scenePixels{0};
        /// The window's pixels the bloom's glow was added to.
        long long glowPixels = 0;
    };

    /// Compiles the shaders and makes the caches; the GL context must be current.
    GlRenderer();

    /// The size of the framebuffer drawn into, in pixels; the runner keeps it up to date.
    void setViewportSize(glm::ivec2 size) { viewport_ = size; }
    /// The framebuffer size drawn into.
    [[nodiscard]] glm::ivec2 viewportSize() const { return viewport_; }

    /// Draws the scene and the UI as the frame left them.
    void render(Engine& engine) override;
    /// Lets the caches (textures, meshes, glyph atlases) drop what went unused.
    void frameEnd(Engine& engine) override;

    /// Draws the models as they stand now, outside the frame (screenshots).
    void drawNow(Engine& engine);
    /// The pixels of the framebuffer as drawn, top row first.
    [[nodiscard]] Texture readPixels() const;

    /// The figures of the last frame drawn.
    [[nodiscard]] const Stats& stats() const { return stats_; }

private:
    void draw(Engine& engine);
    [[nodiscard]] glm::ivec2 sceneSizeFor(const RenderQuality& quality) const;

    glm::ivec2 viewport_{1280, 720};
    gl::TextureCache textures_;
    gl::FontLibrary fonts_;
    gl::SpriteBatch batch_;
    gl::UiPainter ui_;
    gl::SceneRenderer scene_;
    gl::PostProcess post_;
    Stats stats_;
};

}  // namespace engine
