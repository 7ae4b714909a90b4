#pragma once

#include <utility>

#include "engine/render/gl/GlApi.hpp"

namespace engine::gl {

/// Owns one OpenGL object name and deletes it with `Delete` when it goes; moves, never copies.
/// A name of 0 owns nothing.
template <void (*Delete)(GLuint)>
class GlObject {
public:
    /// Owns nothing.
    GlObject() = default;
    /// Takes ownership of `name`.
    explicit GlObject(GLuint name) : name_(name) {}
    ~GlObject() { reset(); }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    /// Takes the other's object, leaving it empty.
    GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    /// Deletes what this owned and takes the other's object.
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }

    /// The OpenGL name; 0 when empty.
    [[nodiscard]] GLuint get() const { return name_; }
    /// Deletes the object now.
    void reset() {
        if (name_ != 0) {
            Delete(name_);
            name_ = 0;
        }
    }

private:
    GLuint name_ = 0;
};

/// Deleters for `GlObject`, one for each kind of object.
inline void deleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
inline void deleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
inline void deleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
inline void deleteProgram(GLuint name) {
    glDeleteProgram(name);
}
inline void deleteFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
inline void deleteRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}

/// A buffer object.
using GlBuffer = GlObject<deleteBuffer>;
/// A vertex array object.
using GlVertexArray = GlObject<deleteVertexArray>;
/// A texture object.
using GlTexture = GlObject<deleteTexture>;
/// A linked shader program.
using GlProgram = GlObject<deleteProgram>;
/// A framebuffer object.
using GlFramebuffer = GlObject<deleteFramebuffer>;
/// A renderbuffer object.
using GlRenderbuffer = GlObject<deleteRenderbuffer>;

/// A new buffer name.
[[nodiscard]] inline GlBuffer makeBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}
/// A new vertex array name.
[[nodiscard]] inline GlVertexArray makeVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}
/// A new texture name.
[[nodiscard]] inline GlTexture makeTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(name);
}
/// A new framebuffer name.
[[nodiscard]] inline GlFramebuffer makeFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return GlFramebuffer(name);
}
/// A new renderbuffer name.
[[nodiscard]] inline GlRenderbuffer makeRenderbuffer() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return GlRenderbuffer(name);
}

}  // namespace engine::gl
