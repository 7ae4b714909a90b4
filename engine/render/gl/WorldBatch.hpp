#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/GlObject.hpp"
#include "engine/render/gl/ShaderProgram.hpp"

namespace engine::gl {

/// Textured, tinted triangles in world space built on the CPU each frame: lamp glows, falling
/// rain and snow, and 3D text. Drawn with the depth test and without writing depth.
class WorldBatch {
public:
    /// One corner in world space.
    struct Vertex {
        glm::vec3 position{0.0f};
        glm::vec2 uv{0.0f};
        glm::vec4 color{1.0f};
    };

    /// Compiles its shader; the GL context must be current.
    WorldBatch();

    /// Starts a batch seen through `viewProjection` that adds its colour to the screen (glows)
    /// or blends it over.
    void begin(const glm::mat4& viewProjection, bool additive);
    /// Adds a quad of corners in order around it, sampling `texture`.
    void quad(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
    /// Draws what is left and restores the blending and depth state.
    void end();

private:
    void flush();

    ShaderProgram shader_;
    GLint viewProjection_ = -1;
    GLint sampler_ = -1;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    std::vector<Vertex> vertices_;
    glm::mat4 matrix_{1.0f};
    GLuint texture_ = 0;
};

}  // namespace engine::gl
