#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/GlObject.hpp"
#include "engine/render/gl/GlowBlur.hpp"
#include "engine/render/gl/ShaderProgram.hpp"

namespace engine::gl {

/// Draws the 3D scene off screen, at a fraction of the window's resolution when the quality
/// asks for it, and brings it up to the window with a bloom of its bright parts when asked. A
/// software renderer's cost follows the pixels it shades, so a smaller scene is much cheaper.
class PostProcess {
public:
    /// Compiles the passes' shaders; the GL context must be current.
    PostProcess();

    /// Binds an off-screen target of `size` pixels for the scene, made or resized as needed,
    /// and sets the viewport to it.
    void begin(glm::ivec2 size);
    /// Draws the scene drawn since `begin` over the whole default framebuffer of `window`
    /// pixels, with the glow of its bright parts added in the same pass when `bloom`; leaves
    /// that framebuffer bound and its viewport set.
    void present(glm::ivec2 window, bool bloom);
    /// The window's pixels the last frame's glow was added to.
    [[nodiscard]] long long glowPixels() const { return glowPixels_; }

private:
    /// A framebuffer with a colour texture and, for the scene, a depth buffer.
    struct Target {
        GlFramebuffer framebuffer;
        GlTexture color;
        GlRenderbuffer depth;
        glm::ivec2 size{0};
    };

    static void resize(Target& target, glm::ivec2 size, bool withDepth);
    /// Draws the scene's bright parts, averaged over blocks of four by four pixels.
    void brightPass();
    /// Draws the colour of `source` over the default framebuffer of `window` pixels, filtered
    /// when it is smaller.
    void scaleUp(glm::ivec2 window, const Target& source) const;
    /// Reads the bright parts back, to be blurred into the glow.
    void readBrightParts();
    /// Hands the blurred glow to its texture.
    void uploadGlow();
    /// Adds the glow over the parts of the window of `window` pixels that it reaches.
    void addGlow(glm::ivec2 window);

    ShaderProgram bright_;
    ShaderProgram scaleUp_;
    ShaderProgram addGlow_;
    GlVertexArray emptyArray_;
    GlVertexArray rectArray_;
    GlBuffer rectBuffer_;
    GlTexture glowTexture_;
    glm::ivec2 glowTextureSize_{0};
    GlowBlur blur_;
    // The bright parts as read back, then blurred into the glow in place.
    std::vector<std::uint8_t> glowTexels_;
    std::vector<glm::vec2> rectCorners_;
    long long glowPixels_ = 0;
    Target scene_;
    // The scene's bright parts at a quarter of its size.
    Target brightParts_;
};

}  // namespace engine::gl
