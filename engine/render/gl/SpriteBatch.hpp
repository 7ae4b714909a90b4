#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/GlObject.hpp"
#include "engine/render/gl/ShaderProgram.hpp"

namespace engine::gl {

/// Textured, tinted triangles in screen pixels (origin bottom-left, y up), gathered first and
/// drawn later in as few calls as the texture changes allow, so that the gathering can be done
/// while a software renderer's threads are still busy with the frame. The UI draws with it.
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
    /// Adds a triangle sampling `texture`; a change of texture starts a new draw call.
    void triangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c);
    /// Adds a quad of corners in the order lower-left, lower-right, upper-right, upper-left.
    void quad(GLuint texture, const Vertex& lowerLeft, const Vertex& lowerRight,
              const Vertex& upperRight, const Vertex& upperLeft);
    /// Draws what was gathered since `begin`, in order, with the blending and state as they
    /// stand.
    void draw();

    /// Draw calls of the last `draw`.
    [[nodiscard]] int drawCalls() const { return drawCalls_; }

private:
    /// Consecutive vertices that sample one texture.
    struct Run {
        GLuint texture = 0;
        GLsizei first = 0;
        GLsizei count = 0;
    };

    ShaderProgram shader_;
    GLint screenSize_ = -1;
    GLint sampler_ = -1;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    glm::vec2 size_{1.0f};
    int drawCalls_ = 0;
};

}  // namespace engine::gl
