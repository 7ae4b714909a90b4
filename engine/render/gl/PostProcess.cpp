#include "engine/render/gl/PostProcess.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/gl/GlowCells.hpp"

namespace engine::gl {
namespace {

// Rectangles of two triangles each, as corner codes along each axis (0 the target's edge,
// 1 `inset` in from it, 2 `inset` short of the far edge, 3 the far edge): the middle first,
// then the frame round it. A software renderer takes a pair of triangles that forms an
// axis-aligned rectangle down a far cheaper path than one triangle past the corners, and within
// the middle it never has to clamp a filtered read at the texture's edge.
constexpr const char* kFullScreenVertex = R"(
uniform vec2 inset;
out vec2 uv;
const vec4 rects[5] = vec4[5](vec4(1.0, 1.0, 2.0, 2.0), vec4(0.0, 0.0, 3.0, 1.0),
                              vec4(0.0, 2.0, 3.0, 3.0), vec4(0.0, 1.0, 1.0, 2.0),
                              vec4(2.0, 1.0, 3.0, 2.0));
const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0),
                                vec2(1.0, 1.0), vec2(0.0, 1.0));
float edge(float code, float along) {
    return code < 0.5 ? 0.0 : code < 1.5 ? along : code < 2.5 ? 1.0 - along : 1.0;
}
void main() {
    vec4 rect = rects[gl_VertexID / 6];
    vec2 code = mix(rect.xy, rect.zw, corners[gl_VertexID % 6]);
    uv = vec2(edge(code.x, inset.x), edge(code.y, inset.y));
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

/// Corners of the middle rectangle alone: with no inset, the whole target.
constexpr GLsizei kWholeTargetCorners = 6;
/// Corners of the middle rectangle and the four of the frame round it.
constexpr GLsizei kFramedCorners = 30;
/// The frame's width in pixels: enough that a filtered read in the middle stays a texel inside
/// a picture scaled up as much as ten times, even read four pixels at a time.
constexpr float kFramePixels = 8.0f;

// Nothing but the texture read: a software renderer runs a pass this plain as a row copy, or a
// row filter when it scales up, instead of a full shader per pixel.
constexpr const char* kScaleUpFragment = R"(
in vec2 uv;
uniform sampler2D scene;
out vec4 outColor;
void main() {
    outColor = texture(scene, uv);
}
)";

// Rectangles given in window pixels, read across the whole of the texture as the window spans
// it.
constexpr const char* kRectVertex = R"(
layout(location = 0) in vec2 corner;
uniform vec2 window;
out vec2 uv;
void main() {
    uv = corner / window;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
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

/// How strongly the glow adds to the scene.
constexpr float kGlowStrength = 0.6f;

void setFiltering(GLuint texture, GLint filter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

PostProcess::PostProcess()
    : bright_("bloom-bright", kFullScreenVertex, kBrightFragment),
      scaleUp_("scale-up", kFullScreenVertex, kScaleUpFragment),
      addGlow_("glow-add", kRectVertex, kScaleUpFragment),
      emptyArray_(makeVertexArray()),
      rectArray_(makeVertexArray()),
      rectBuffer_(makeBuffer()),
      glowTexture_(makeTexture()) {
    setFiltering(glowTexture_.get(), GL_LINEAR);
    glBindVertexArray(rectArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, rectBuffer_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindVertexArray(0);
}

void PostProcess::resize(Target& target, glm::ivec2 size, bool withDepth) {
    if (target.size == size && target.framebuffer.get() != 0) {
        return;
    }
    target.framebuffer = makeFramebuffer();
    target.color = makeTexture();
    setFiltering(target.color.get(), GL_LINEAR);
    // Unsized and in the window's byte order, so that the driver keeps the pixels as the window
    // does and bringing them up to it needs no reordering.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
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

void PostProcess::brightPass() {
    resize(brightParts_, glm::max(scene_.size / 4, glm::ivec2(1)), false);
    glBindFramebuffer(GL_FRAMEBUFFER, brightParts_.framebuffer.get());
    glViewport(0, 0, brightParts_.size.x, brightParts_.size.y);
    bright_.use();
    ShaderProgram::set(bright_.uniform("source"), 0);
    ShaderProgram::set(bright_.uniform("texel"), 1.0f / glm::vec2(scene_.size));
    ShaderProgram::set(bright_.uniform("inset"), glm::vec2(0.0f));
    glActiveTexture(GL_TEXTURE0);
    setFiltering(scene_.color.get(), GL_LINEAR);
    glBindVertexArray(emptyArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, kWholeTargetCorners);
}

void PostProcess::present(glm::ivec2 window, bool bloom) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glowPixels_ = 0;
    const bool glow = bloom && bright_.valid() && addGlow_.valid();
    if (glow) {
        brightPass();
        readBrightParts();
    }
    scaleUp(window, scene_);
    if (glow) {
        // Handed over before the blur, the scene is brought up to the window by the raster
        // threads while this one blurs the glow, instead of after it.
        glFlush();
        blur_.apply(glowTexels_, brightParts_.size, kGlowStrength);
        uploadGlow();
        addGlow(window);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.x, window.y);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void PostProcess::readBrightParts() {
    const glm::ivec2 size = brightParts_.size;
    glowTexels_.resize(static_cast<std::size_t>(size.x) * size.y * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, brightParts_.framebuffer.get());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // In the target's own byte order, so that neither this read nor the upload of the glow
    // reorders bytes; the blur treats the four alike.
    glReadPixels(0, 0, size.x, size.y, GL_BGRA, GL_UNSIGNED_BYTE, glowTexels_.data());
}

void PostProcess::uploadGlow() {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glowTexture_.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const glm::ivec2 size = brightParts_.size;
    if (glowTextureSize_ != size) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     glowTexels_.data());
        glowTextureSize_ = size;
        return;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_BGRA, GL_UNSIGNED_BYTE,
                    glowTexels_.data());
}

void PostProcess::addGlow(glm::ivec2 window) {
    rectCorners_.clear();
    for (const GlowCells::Rect& r : GlowCells::reached(glowTexels_, brightParts_.size, window,
                                                       static_cast<int>(kFramePixels))) {
        const glm::vec2 lo(r.min);
        const glm::vec2 hi(r.max);
        rectCorners_.insert(rectCorners_.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
        glowPixels_ += static_cast<long long>(r.max.x - r.min.x) * (r.max.y - r.min.y);
    }
    if (rectCorners_.empty()) {
        return;
    }
    // Added over the scene by a blend of plain texture reads, which the software renderer runs
    // down its fast path, rather than by a shader that reads both; each rectangle a pair of
    // triangles, the shape that path takes.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    addGlow_.use();
    ShaderProgram::set(addGlow_.uniform("scene"), 0);
    ShaderProgram::set(addGlow_.uniform("window"), glm::vec2(window));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glowTexture_.get());
    glBindVertexArray(rectArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, rectBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rectCorners_.size() * sizeof(glm::vec2)),
                 rectCorners_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(rectCorners_.size()));
    glDisable(GL_BLEND);
}

void PostProcess::scaleUp(glm::ivec2 window, const Target& source) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.x, window.y);
    scaleUp_.use();
    ShaderProgram::set(scaleUp_.uniform("scene"), 0);
    ShaderProgram::set(scaleUp_.uniform("inset"), kFramePixels / glm::vec2(window));
    glActiveTexture(GL_TEXTURE0);
    setFiltering(source.color.get(), source.size == window ? GL_NEAREST : GL_LINEAR);
    glBindVertexArray(emptyArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, kFramedCorners);
}

}  // namespace engine::gl
