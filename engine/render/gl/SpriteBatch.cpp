/*
 * Collects coloured, textured triangles in memory and sends them to OpenGL in one upload. The
 * constructor sets up the shader and vertex layout; after that a batch goes through begin(), any
 * number of triangle() or quad() calls, then draw(). Gathering touches only the vertex and run
 * lists, so it makes no OpenGL calls. The runs index into the vertex list, so both are cleared
 * together.
 */
#include "engine/render/gl/SpriteBatch.hpp"

#include <cstddef>

namespace engine::gl {
namespace {

// Pixels become clip coordinates from -1 to 1: on a screen 800 wide, x = 200 gives 200 / 800 * 2 -
// 1 = -0.5. The locations must match the attribute indices set in the constructor.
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
    // Each glVertexAttribPointer call records the buffer bound at that moment, so this binding has
    // to come first.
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
    runs_.clear();
}

void SpriteBatch::triangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c) {
    // Only neighbours share a run, which keeps the painting order: textures A, B, A make three
    // runs, not two.
    if (runs_.empty() || runs_.back().texture != texture) {
        runs_.push_back({texture, static_cast<GLsizei>(vertices_.size()), 0});
    }
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    runs_.back().count += 3;
}

void SpriteBatch::quad(GLuint texture, const Vertex& lowerLeft, const Vertex& lowerRight,
                       const Vertex& upperRight, const Vertex& upperLeft) {
    // Both triangles share the lower-left to upper-right diagonal and wind the same way.
    triangle(texture, lowerLeft, lowerRight, upperRight);
    triangle(texture, lowerLeft, upperRight, upperLeft);
}

void SpriteBatch::draw() {
    // Reset before the early return, so a skipped draw reports zero calls.
    drawCalls_ = 0;
    if (vertices_.empty() || !shader_.valid()) {
        return;
    }
    shader_.use();
    ShaderProgram::set(screenSize_, size_);
    ShaderProgram::set(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray_.get());
    // The vertex array does not restore the GL_ARRAY_BUFFER binding, and the upload below goes to
    // whatever is bound there.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    // One upload for the whole batch; each run then draws its own range of it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    for (const Run& run : runs_) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

}  // namespace engine::gl
