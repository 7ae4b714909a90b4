#include "engine/render/gl/PostProcess.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"

namespace engine::gl {
namespace {

constexpr const char* kFullScreenVertex = R"(
out vec2 uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Four filtered taps average a block of four by four scene pixels; only what is brighter than
// the threshold glows.
constexpr const char* kBrightFragment = R"(
in vec2 uv;
uniform sampler2D source;
uniform vec2 texel;
out vec4 outColor;
void main() {
    vec3 c = texture(source, uv + texel * vec2(-1.0, -1.0)).rgb +
             texture(source, uv + texel * vec2(1.0, -1.0)).rgb +
             texture(source, uv + texel * vec2(-1.0, 1.0)).rgb +
             texture(source, uv + texel * vec2(1.0, 1.0)).rgb;
    c *= 0.25;
    float peak = max(c.r, max(c.g, c.b));
    outColor = vec4(c * smoothstep(0.72, 1.0, peak), 1.0);
}
)";

// A nine-pixel Gaussian along one axis in five filtered taps.
constexpr const char* kBlurFragment = R"(
in vec2 uv;
uniform sampler2D source;
uniform vec2 texel;
out vec4 outColor;
void main() {
    vec3 c = texture(source, uv).rgb * 0.227;
    c += (texture(source, uv + texel * 1.385).rgb + texture(source, uv - texel * 1.385).rgb) *
         0.316;
    c += (texture(source, uv + texel * 3.231).rgb + texture(source, uv - texel * 3.231).rgb) *
         0.070;
    outColor = vec4(c, 1.0);
}
)";

// The scene brought up to the window with its glow added, in one pass over the window's pixels.
constexpr const char* kComposeFragment = R"(
in vec2 uv;
uniform sampler2D scene;
uniform sampler2D glow;
uniform float glowStrength;
out vec4 outColor;
void main() {
    outColor = vec4(texture(scene, uv).rgb + texture(glow, uv).rgb * glowStrength, 1.0);
}
)";

/// How strongly the glow adds to the scene.
constexpr float kGlowStrength = 0.6f;

void setFiltering(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

PostProcess::PostProcess()
    : bright_("bloom-bright", kFullScreenVertex, kBrightFragment),
      blur_("bloom-blur", kFullScreenVertex, kBlurFragment),
      compose_("bloom-compose", kFullScreenVertex, kComposeFragment),
      emptyArray_(makeVertexArray()) {}

void PostProcess::resize(Target& target, glm::ivec2 size, bool withDepth) {
    if (target.size == size && target.framebuffer.get() != 0) {
        return;
    }
    target.framebuffer = makeFramebuffer();
    target.color = makeTexture();
    setFiltering(target.color.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color.get(),
                           0);
    if (withDepth) {
        target.depth = makeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  target.depth.get());
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("An off-screen target of " + std::to_string(size.x) + "x" +
                   std::to_string(size.y) + " is incomplete; the scene may not show");
    }
    target.size = size;
}

void PostProcess::begin(glm::ivec2 size) {
    resize(scene_, glm::max(size, glm::ivec2(1)), true);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer.get());
    glViewport(0, 0, scene_.size.x, scene_.size.y);
}

void PostProcess::drawPass(const ShaderProgram& shader, GLuint source, const Target& into,
                           glm::vec2 texel) const {
    glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer.get());
    glViewport(0, 0, into.size.x, into.size.y);
    shader.use();
    ShaderProgram::set(shader.uniform("source"), 0);
    ShaderProgram::set(shader.uniform("texel"), texel);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(emptyArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostProcess::bloomPasses() {
    const glm::ivec2 size = glm::max(scene_.size / 4, glm::ivec2(1));
    resize(glow_[0], size, false);
    resize(glow_[1], size, false);
    const glm::vec2 sceneTexel = 1.0f / glm::vec2(scene_.size);
    const glm::vec2 glowTexel = 1.0f / glm::vec2(size);
    drawPass(bright_, scene_.color.get(), glow_[0], sceneTexel);
    drawPass(blur_, glow_[0].color.get(), glow_[1], {glowTexel.x, 0.0f});
    drawPass(blur_, glow_[1].color.get(), glow_[0], {0.0f, glowTexel.y});
}

void PostProcess::present(glm::ivec2 window, bool bloom) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (bloom && bright_.valid() && blur_.valid() && compose_.valid()) {
        bloomPasses();
        compose(window);
    } else {
        // A blit is the renderer's cheapest way to scale the scene up.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, scene_.size.x, scene_.size.y, 0, 0, window.x, window.y,
                          GL_COLOR_BUFFER_BIT, scene_.size == window ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.x, window.y);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void PostProcess::compose(glm::ivec2 window) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.x, window.y);
    compose_.use();
    ShaderProgram::set(compose_.uniform("scene"), 0);
    ShaderProgram::set(compose_.uniform("glow"), 1);
    ShaderProgram::set(compose_.uniform("glowStrength"), kGlowStrength);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glow_[0].color.get());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color.get());
    glBindVertexArray(emptyArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine::gl
