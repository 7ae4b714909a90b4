/*
 * Collects textured, tinted quads as triangles on the CPU and draws each run of quads that share a
 * texture in one call. Calls go `begin`, `quad` for each quad, then `end`. The waiting vertices
 * all sample the one texture in `texture_`; a quad with another texture draws them first, so
 * grouping quads by texture saves draws.
 */
#include "engine/render/gl/WorldBatch.hpp"

#include <cstddef>

namespace engine::gl {
namespace {

constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 viewProjection;
out vec2 fragUv;
out vec4 fragColor;
void main() {
    fragUv = uv;
    fragColor = color;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
in vec2 fragUv;
in vec4 fragColor;
uniform sampler2D sprite;
out vec4 outColor;
void main() {
    outColor = texture(sprite, fragUv) * fragColor;
}
)";

}  // namespace

WorldBatch::WorldBatch()
    : shader_("world-quads", kVertexShader, kFragmentShader),
      viewProjection_(shader_.uniform("viewProjection")),
      sampler_(shader_.uniform("sprite")),
      vertexArray_(makeVertexArray()),
      buffer_(makeBuffer()) {
    // The vertex array records which buffer is bound when an attribute pointer is set, so the
    // buffer is bound before those calls.
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

void WorldBatch::begin(const glm::mat4& viewProjection, bool additive) {
    matrix_ = viewProjection;
    vertices_.clear();
    texture_ = 0;
    glEnable(GL_BLEND);
    if (additive) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5
        // = 0.75, where GL_SRC_ALPHA would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
}

void WorldBatch::quad(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c,
                      const Vertex& d) {
    if (texture != texture_) {
        flush();
        texture_ = texture;
    }
    // Two triangles share the edge a-c, so a quad takes six vertices.
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void WorldBatch::end() {
    // The last quads still need the state `begin` set, so they are drawn before it changes.
    flush();
    glDepthMask(GL_TRUE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void WorldBatch::flush() {
    if (vertices_.empty() || !shader_.valid()) {
        // Without a valid shader the vertices are dropped, or they would pile up.
        vertices_.clear();
        return;
    }
    shader_.use();
    ShaderProgram::set(viewProjection_, matrix_);
    ShaderProgram::set(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    vertices_.clear();
}

}  // namespace engine::gl
