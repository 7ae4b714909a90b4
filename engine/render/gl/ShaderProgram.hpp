#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/gl/GlObject.hpp"

namespace engine::gl {

/// A vertex and fragment shader linked into one program. Sources are written in the GLSL that
/// OpenGL 3.3 core and OpenGL ES 3.0 share; the version line is added here.
class ShaderProgram {
public:
    /// Compiles and links; on failure logs the compiler's message under `name` and stays
    /// invalid, so the draws that use it are skipped.
    ShaderProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource);

    /// Linked and usable.
    [[nodiscard]] bool valid() const { return program_.get() != 0; }
    /// Makes it the current program.
    void use() const { glUseProgram(program_.get()); }
    /// The location of a uniform, -1 when the program has none by that name.
    [[nodiscard]] GLint uniform(const char* name) const;

    /// Setters for the current program; a location of -1 is ignored, as OpenGL does.
    static void set(GLint location, float value) { glUniform1f(location, value); }
    static void set(GLint location, int value) { glUniform1i(location, value); }
    static void set(GLint location, const glm::vec2& value);
    static void set(GLint location, const glm::vec3& value);
    static void set(GLint location, const glm::vec4& value);
    static void set(GLint location, const glm::mat4& value);

private:
    std::string name_;
    GlProgram program_;
};

}  // namespace engine::gl
