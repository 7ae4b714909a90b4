#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/GlObject.hpp"
#include "engine/render/gl/ShaderProgram.hpp"

namespace engine::gl {

/// Textured, tinted triangles in screen pixels (origin bottom-left, y up), gathered and drawn
/// in as few calls as the texture changes allow. The UI and the weather overlay draw with it.
class SpriteBatch {
public:
    /// One corner: where it is on the screen, where it samples the texture, and its tint.
    struct Vertex {
        glm::vec2 position{0.0f};
        glm::vec2 uv{0.0f};
        glm::vec4 color{1.0f};
    };

    /// Compiles its shader; the GL context must be current.
    SpriteBatch();

    /// Starts a batch for a screen of `size` pixels.
    void begin(glm::vec2 size);
    /// Adds a triangle sampling `texture`; a change of texture draws what was gathered first.
    void triangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c);
    /// Adds a quad of corners in the order lower-left, lower-right, upper-right, upper-left.
    void quad(GLuint texture, const Vertex& lowerLeft, const Vertex& lowerRight,
              const Vertex& upperRight, const Vertex& upperLeft);
    /// Draws what is left.
    void end();

    /// Draw calls since `begin`.
    [[nodiscard]] int drawCalls() const { return drawCalls_; }

private:
    void flush();

    ShaderProgram shader_;
    GLint screenSize_ = -1;
    GLint sampler_ = -1;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    std::vector<Vertex> vertices_;
    GLuint texture_ = 0;
    glm::vec2 size_{1.0f};
    int drawCalls_ = 0;
};

}  // namespace engine::gl
