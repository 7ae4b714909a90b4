/*
 * Turns a pair of GLSL bodies into a linked OpenGL program and passes uniform values to it. The
 * constructor compiles both stages, links them in a local program object and stores it in the
 * member only once linking succeeds, so the member's handle alone tells valid from failed. Uniform
 * lookups go through that check, while the setters write to whichever program is current, so use()
 * must come before them.
 */
#include "engine/render/gl/ShaderProgram.hpp"

#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.hpp"

namespace engine::gl {
namespace {

constexpr std::string_view kPrelude = "#version 330 core\nprecision highp float;\n";

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one character is allocated, so a driver that reports an empty log yields an empty
    // string.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    // The reported length counts the terminating NUL; going through c_str() leaves it out of the
    // result.
    return text.c_str();
}

/// A compiled shader, or 0 with a log line.
GLuint compile(const std::string& name, GLenum stage, std::string_view body) {
    // The body has no version line of its own, since #version must come first. Joining also gives
    // the NUL-terminated text that glShaderSource needs when no lengths are passed.
    const std::string source = std::string(kPrelude) + std::string(body);
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::error("Shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + infoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string name, std::string_view vertexSource,
                             std::string_view fragmentSource)
    : name_(std::move(name)) {
    const GLuint vertex = compile(name_, GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(name_, GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex == 0 || fragment == 0) {
        // One stage may have compiled, so both are released; OpenGL ignores deleting 0.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return;
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vertex);
    glAttachShader(program.get(), fragment);
    glLinkProgram(program.get());
    // Attached shaders are only marked for deletion here and live on until the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::error("Shader " + name_ + " does not link: " + infoLog(program.get(), true));
        return;
    }
    program_ = std::move(program);
}

GLint ShaderProgram::uniform(const char* name) const {
    return valid() ? glGetUniformLocation(program_.get(), name) : -1;
}

void ShaderProgram::set(GLint location, const glm::vec2& value) {
    glUniform2fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::set(GLint location, const glm::vec3& value) {
    glUniform3fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::set(GLint location, const glm::vec4& value) {
    glUniform4fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::set(GLint location, const glm::mat4& value) {
    // GL_FALSE means no transposing, as glm already stores matrices column by column.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine::gl
