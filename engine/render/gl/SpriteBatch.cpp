#include "engine/render/gl/SpriteBatch.hpp"

#include <cstddef>

namespace engine::gl {
namespace {

constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screenSize;
out vec4 fragColor;
out vec2 fragUv;
void main() {
    fragUv = uv;
    fragColor = color;
    gl_Position = vec4(position / screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The tint is declared before the texture coordinate: llvmpipe's fast path for plain textured
// rectangles (Mesa 22) reads a tint declared after it from the coordinate's slot.
constexpr const char* kFragmentShader = R"(
in vec4 fragColor;
in vec2 fragUv;
uniform sampler2D sprite;
out vec4 outColor;
void main() {
    outColor = texture(sprite, fragUv) * fragColor;
}
)";

}  // namespace

SpriteBatch::SpriteBatch()
    : shader_("sprite", kVertexShader, kFragmentShader),
      screenSize_(shader_.uniform("screenSize")),
      sampler_(shader_.uniform("sprite")),
      vertexArray_(makeVertexArray()),
      buffer_(makeBuffer()) {
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

void SpriteBatch::begin(glm::vec2 size) {
    size_ = size;
    vertices_.clear();
    texture_ = 0;
    drawCalls_ = 0;
}

void SpriteBatch::triangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c) {
    if (texture != texture_) {
        flush();
        texture_ = texture;
    }
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
}

void SpriteBatch::quad(GLuint texture, const Vertex& lowerLeft, const Vertex& lowerRight,
                       const Vertex& upperRight, const Vertex& upperLeft) {
    triangle(texture, lowerLeft, lowerRight, upperRight);
    triangle(texture, lowerLeft, upperRight, upperLeft);
}

void SpriteBatch::end() {
    flush();
}

void SpriteBatch::flush() {
    if (vertices_.empty() || !shader_.valid()) {
        vertices_.clear();
        return;
    }
    shader_.use();
    ShaderProgram::set(screenSize_, size_);
    ShaderProgram::set(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace engine::gl
