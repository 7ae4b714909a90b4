#include "engine/render/gl/SceneRenderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/render/gl/TextLayout.hpp"

namespace engine::gl {
namespace {

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 model;
uniform mat4 normalMatrix;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 fragUv;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(normalMatrix) * normal;
    fragUv = uv;
    gl_Position = viewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
const int kMaxLights = 8;
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 fragUv;
uniform sampler2D albedoMap;
uniform vec4 materialColor;
uniform vec3 emission;
uniform int unlit;
uniform vec3 eye;
uniform vec3 ambient;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform int lightCount;
uniform vec3 lightPosition[kMaxLights];
uniform vec3 lightDirection[kMaxLights];
uniform vec3 lightColor[kMaxLights];
uniform float lightRange[kMaxLights];
uniform float lightSpotCosine[kMaxLights];
uniform vec3 fogColor;
uniform vec2 fogRange;
uniform float snowCover;
out vec4 outColor;

vec3 lamps(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < kMaxLights; ++i) {
        if (i >= lightCount) {
            break;
        }
        vec3 toLight = lightPosition[i] - worldPosition;
        float distance = length(toLight);
        vec3 l = toLight / max(distance, 1e-4);
        float reach = clamp(1.0 - distance / max(lightRange[i], 1e-4), 0.0, 1.0);
        float cone = 1.0;
        if (lightSpotCosine[i] > -1.0) {
            float along = dot(-l, lightDirection[i]);
            cone = smoothstep(lightSpotCosine[i], mix(lightSpotCosine[i], 1.0, 0.3), along);
        }
        // Lamps light the ground they face even at grazing angles, as a road lit by headlights.
        float facing = max(dot(n, l), 0.0) * 0.7 + 0.3;
        sum += lightColor[i] * reach * reach * cone * facing;
    }
    return sum;
}

void main() {
    vec4 albedo = texture(albedoMap, fragUv) * materialColor;
    vec3 n = normalize(worldNormal);
    vec3 color = albedo.rgb;
    if (unlit == 0) {
        float luminance = dot(albedo.rgb, vec3(0.3, 0.59, 0.11));
        float saturation = max(albedo.r, max(albedo.g, albedo.b)) -
                           min(albedo.r, min(albedo.g, albedo.b));
        // Snow settles on open ground facing up: coloured ground and pale stone, never on the
        // grey asphalt the traffic keeps clear.
        float ground = max(smoothstep(0.06, 0.16, saturation), smoothstep(0.45, 0.6, luminance));
        float snow = snowCover * smoothstep(0.55, 0.85, n.y) * ground;
        albedo.rgb = mix(albedo.rgb, vec3(0.92, 0.94, 0.97), snow);
        vec3 light = ambient + sunColor * max(dot(n, -sunDirection), 0.0) + lamps(n);
        color = albedo.rgb * light;
    }
    color += emission;
    float fog = clamp((length(worldPosition - eye) - fogRange.x) /
                      max(fogRange.y - fogRange.x, 1e-3), 0.0, 1.0);
    outColor = vec4(mix(color, fogColor, fog), albedo.a);
}
)";

constexpr const char* kSkyVertex = R"(
out vec2 ndc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    ndc = corner * 2.0 - 1.0;
    // Just inside the far plane, which clipping may drop, and behind anything drawn.
    gl_Position = vec4(ndc, 0.999998, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec2 ndc;
uniform mat4 inverseViewProjection;
uniform vec3 skyTop;
uniform vec3 skyHorizon;
uniform vec3 fogColor;
out vec4 outColor;
void main() {
    vec4 near = inverseViewProjection * vec4(ndc, -1.0, 1.0);
    vec4 far = inverseViewProjection * vec4(ndc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - near.xyz / near.w);
    float height = direction.y;
    vec3 color = mix(skyHorizon, skyTop, smoothstep(0.0, 0.45, height));
    color = mix(fogColor, color, smoothstep(-0.05, 0.08, height));
    outColor = vec4(color, 1.0);
}
)";

struct MeshUniforms {
    GLint model = -1;
    GLint normalMatrix = -1;
    GLint color = -1;
    GLint emission = -1;
    GLint unlit = -1;
};

glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

/// A soft round spot, bright in the middle: the glow drawn around a lit lamp.
std::vector<std::uint8_t> glowPixels(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const glm::vec2 d = (glm::vec2(x, y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float falloff = std::clamp(1.0f - glm::length(d), 0.0f, 1.0f);
            const auto alpha = static_cast<std::uint8_t>(255.0f * falloff * falloff);
            const auto at = static_cast<std::size_t>((y * size + x) * 4);
            pixels[at] = pixels[at + 1] = pixels[at + 2] = 255;
            pixels[at + 3] = alpha;
        }
    }
    return pixels;
}

/// A cheap hash to a fraction 0..1, so each raindrop keeps its own place from frame to frame.
float hash01(std::uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float wrap(float value, float span) {
    return value - span * std::floor(value / span);
}

/// Whether a sphere may show: a test against the clip volume, padded by the radius.
bool sphereInView(const glm::vec3& center, float radius, const glm::mat4& viewProjection) {
    const glm::vec4 clip = viewProjection * glm::vec4(center, 1.0f);
    const float pad =
        radius * std::max(std::abs(viewProjection[0][0]), std::abs(viewProjection[1][1])) + radius;
    return clip.w > -radius && std::abs(clip.x) <= clip.w + pad && std::abs(clip.y) <= clip.w + pad;
}

bool inView(const RenderFrame::MeshDraw& draw, const glm::mat4& viewProjection) {
    const Bounds& bounds = draw.mesh->bounds();
    const glm::vec3 center(draw.localToWorld * glm::vec4(bounds.center(), 1.0f));
    const float scale = std::max({glm::length(glm::vec3(draw.localToWorld[0])),
                                  glm::length(glm::vec3(draw.localToWorld[1])),
                                  glm::length(glm::vec3(draw.localToWorld[2]))});
    return sphereInView(center, glm::length(bounds.extents()) * scale, viewProjection);
}

}  // namespace

SceneRenderer::SceneRenderer(TextureCache& textures, FontLibrary& fonts)
    : textures_(textures),
      fonts_(fonts),
      lit_("lit", kLitVertex, kLitFragment),
      sky_("sky", kSkyVertex, kSkyFragment),
      emptyArray_(makeVertexArray()),
      glowTexture_(makeTexture()) {
    constexpr int kGlowSize = 64;
    TextureCache::upload(glowTexture_.get(), kGlowSize, kGlowSize, glowPixels(kGlowSize).data());
    lights_ = {lit_.uniform("lightCount"),     lit_.uniform("lightPosition"),
               lit_.uniform("lightDirection"), lit_.uniform("lightColor"),
               lit_.uniform("lightRange"),     lit_.uniform("lightSpotCosine")};
}

void SceneRenderer::draw(const RenderFrame& frame, glm::ivec2 size, double time) {
    meshDraws_ = 0;
    if (!frame.camera || size.x < 1 || size.y < 1) {
        return;
    }
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const glm::mat4 projection = frame.camera->projectionMatrix(aspect);
    const glm::mat4 viewProjection = projection * frame.view;
    const glm::vec3 eye = glm::vec3(glm::inverse(frame.view)[3]);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    lit_.use();
    setSceneUniforms(frame, eye, viewProjection);
    ShaderProgram::set(lit_.uniform("viewProjection"), viewProjection);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes face the way cross(b - a, c - a) points; the view flips handedness, so the front
    // faces arrive clockwise.
    glFrontFace(GL_CW);
    drawMeshes(frame, viewProjection, false);
    // After the solid meshes, on the far plane: the sky only shades the pixels they left.
    drawSky(frame, viewProjection);
    lit_.use();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawMeshes(frame, viewProjection, true);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    drawTexts(frame, viewProjection);
    drawGlows(frame, viewProjection, frame.view);
    drawWeather(frame, viewProjection, frame.view, eye, time);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::drawSky(const RenderFrame& frame, const glm::mat4& viewProjection) {
    if (!sky_.valid()) {
        return;
    }
    sky_.use();
    ShaderProgram::set(sky_.uniform("inverseViewProjection"), glm::inverse(viewProjection));
    ShaderProgram::set(sky_.uniform("skyTop"), rgb(frame.environment.skyTopColor));
    ShaderProgram::set(sky_.uniform("skyHorizon"), rgb(frame.environment.skyHorizonColor));
    ShaderProgram::set(sky_.uniform("fogColor"), rgb(frame.environment.fogColor));
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::setSceneUniforms(const RenderFrame& frame, const glm::vec3& eye,
                                     const glm::mat4& viewProjection) {
    const Environment& env = frame.environment;
    ShaderProgram::set(lit_.uniform("eye"), eye);
    ShaderProgram::set(lit_.uniform("ambient"), rgb(env.ambientColor));
    glm::vec3 sunDirection(0.0f, -1.0f, 0.0f);
    glm::vec3 sunColor(0.0f);
    for (const RenderFrame::LightItem& item : frame.lights) {
        if (item.light->type() == Light::Type::Directional) {
            sunDirection = glm::normalize(item.direction);
            sunColor = rgb(item.light->color()) * item.light->intensity();
            break;
        }
    }
    ShaderProgram::set(lit_.uniform("sunDirection"), sunDirection);
    ShaderProgram::set(lit_.uniform("sunColor"), sunColor);
    ShaderProgram::set(lit_.uniform("fogColor"), rgb(env.fogColor));
    ShaderProgram::set(lit_.uniform("fogRange"), glm::vec2(env.fogStart, env.fogEnd));
    ShaderProgram::set(lit_.uniform("snowCover"),
                       env.look == Environment::Look::Snow ? 1.0f : 0.0f);
    ShaderProgram::set(lit_.uniform("albedoMap"), 0);
    setLights(frame, eye, viewProjection);
}

void SceneRenderer::setLights(const RenderFrame& frame, const glm::vec3& eye,
                              const glm::mat4& viewProjection) {
    // Lamps whose reach lies outside the view light nothing on screen; leaving them out spares
    // every pixel their share of the shading.
    std::vector<const RenderFrame::LightItem*> lamps;
    for (const RenderFrame::LightItem& item : frame.lights) {
        const Light& light = *item.light;
        if (light.type() != Light::Type::Directional && light.intensity() > 0.0f &&
            sphereInView(item.position, light.range(), viewProjection)) {
            lamps.push_back(&item);
        }
    }
    std::sort(lamps.begin(), lamps.end(), [&eye](const auto* a, const auto* b) {
        return glm::distance(a->position, eye) < glm::distance(b->position, eye);
    });
    const int count = std::min(static_cast<int>(lamps.size()), kMaxLights);
    std::array<glm::vec3, kMaxLights> position{};
    std::array<glm::vec3, kMaxLights> direction{};
    std::array<glm::vec3, kMaxLights> color{};
    std::array<float, kMaxLights> range{};
    std::array<float, kMaxLights> spotCosine{};
    for (int i = 0; i < count; ++i) {
        const auto& item = *lamps[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(i);
        position[at] = item.position;
        direction[at] = glm::normalize(item.direction);
        color[at] = rgb(item.light->color()) * item.light->intensity();
        range[at] = item.light->range();
        spotCosine[at] = item.light->type() == Light::Type::Spot
                             ? std::cos(glm::radians(item.light->spotAngle() * 0.5f))
                             : -2.0f;
    }
    ShaderProgram::set(lights_.count, count);
    glUniform3fv(lights_.position, kMaxLights, &position[0].x);
    glUniform3fv(lights_.direction, kMaxLights, &direction[0].x);
    glUniform3fv(lights_.color, kMaxLights, &color[0].x);
    glUniform1fv(lights_.range, kMaxLights, range.data());
    glUniform1fv(lights_.spotCosine, kMaxLights, spotCosine.data());
}

void SceneRenderer::drawMeshes(const RenderFrame& frame, const glm::mat4& viewProjection,
                               bool seeThrough) {
    if (!lit_.valid()) {
        return;
    }
    // Solid meshes nearest first, so hidden pixels fail the depth test before they are shaded
    // (that is most of a software renderer's cost); see-through ones farthest first, so they
    // blend over what lies behind them.
    std::vector<std::pair<float, const RenderFrame::MeshDraw*>> visible;
    for (const RenderFrame::MeshDraw& draw : frame.meshes) {
        const float alpha = draw.material->color().a;
        if ((alpha < 1.0f) != seeThrough || alpha <= 0.0f || !inView(draw, viewProjection)) {
            continue;
        }
        const glm::vec4 clip = viewProjection * draw.localToWorld[3];
        visible.emplace_back(seeThrough ? -clip.w : clip.w, &draw);
    }
    std::sort(visible.begin(), visible.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    const MeshUniforms u{lit_.uniform("model"), lit_.uniform("normalMatrix"),
                         lit_.uniform("materialColor"), lit_.uniform("emission"),
                         lit_.uniform("unlit")};
    glActiveTexture(GL_TEXTURE0);
    const Material* boundMaterial = nullptr;
    for (const auto& [depth, draw] : visible) {
        const MeshCache::GpuMesh* gpu = meshes_.meshFor(draw->renderer->mesh());
        if (!gpu) {
            continue;
        }
        const Material& material = *draw->material;
        if (&material != boundMaterial) {
            const Color& c = material.color();
            ShaderProgram::set(u.color, glm::vec4(c.r, c.g, c.b, c.a));
            ShaderProgram::set(u.emission,
                               rgb(material.emissionColor()) * material.emissionStrength());
            ShaderProgram::set(u.unlit, material.unlit() ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, textures_.textureFor(material.texture()));
            boundMaterial = &material;
        }
        ShaderProgram::set(u.model, draw->localToWorld);
        ShaderProgram::set(u.normalMatrix, glm::inverseTranspose(draw->localToWorld));
        glBindVertexArray(gpu->vertexArray.get());
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(draw->submesh.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(draw->submesh.firstIndex * sizeof(std::uint32_t)));
        ++meshDraws_;
    }
    glBindVertexArray(0);
}

void SceneRenderer::drawGlows(const RenderFrame& frame, const glm::mat4& viewProjection,
                              const glm::mat4& view) {
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    world_.begin(viewProjection, true);
    for (const RenderFrame::LightItem& item : frame.lights) {
        const Light& light = *item.light;
        if (light.type() == Light::Type::Directional || light.intensity() <= 0.0f) {
            continue;
        }
        // A lit lamp shows a halo whose size follows its strength, so headlights and brake
        // lights read as lit from afar.
        const float radius = 0.25f + 0.12f * std::min(light.intensity(), 8.0f);
        const glm::vec4 color(light.color().r, light.color().g, light.color().b, 0.85f);
        const glm::vec3 r = right * radius;
        const glm::vec3 u = up * radius;
        const glm::vec3 p = item.position;
        world_.quad(glowTexture_.get(), {p - r - u, {0, 0}, color}, {p + r - u, {1, 0}, color},
                    {p + r + u, {1, 1}, color}, {p - r + u, {0, 1}, color});
    }
    world_.end();
}

void SceneRenderer::drawTexts(const RenderFrame& frame, const glm::mat4& viewProjection) {
    constexpr int kTextPixels = 64;
    GlyphAtlas* atlas = frame.texts.empty() ? nullptr : fonts_.atlas(kTextPixels);
    if (!atlas) {
        return;
    }
    world_.begin(viewProjection, false);
    for (const RenderFrame::TextDraw& draw : frame.texts) {
        const TextMesh& text = *draw.text;
        const auto alignment = static_cast<TextAlignment>(static_cast<int>(text.anchor()));
        const std::vector<TextLayout::Quad> quads =
            TextLayout::layout(*atlas, text.text(), UiRect{}, alignment);
        const float toWorld = text.characterSize() / static_cast<float>(atlas->lineSkip());
        const glm::vec4 color(text.color().r, text.color().g, text.color().b, text.color().a);
        auto corner = [&](glm::vec2 at, glm::vec2 uv) {
            const glm::vec4 world = draw.localToWorld * glm::vec4(at * toWorld, 0.0f, 1.0f);
            return WorldBatch::Vertex{glm::vec3(world), uv, color};
        };
        for (const TextLayout::Quad& q : quads) {
            world_.quad(atlas->pageTexture(q.page), corner(q.min, {q.uvMin.x, q.uvMax.y}),
                        corner({q.max.x, q.min.y}, q.uvMax), corner(q.max, {q.uvMax.x, q.uvMin.y}),
                        corner({q.min.x, q.max.y}, q.uvMin));
        }
    }
    world_.end();
}

void SceneRenderer::drawWeather(const RenderFrame& frame, const glm::mat4& viewProjection,
                                const glm::mat4& view, const glm::vec3& eye, double time) {
    const Environment::Look look = frame.environment.look;
    if (look != Environment::Look::Rain && look != Environment::Look::Snow) {
        return;
    }
    const bool rain = look == Environment::Look::Rain;
    constexpr int kDrops = 1500;
    constexpr float kSpan = 40.0f;  // the box of falling weather around the camera, metres
    constexpr float kHeight = 24.0f;
    const float fallSpeed = rain ? 16.0f : 1.6f;
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec4 color =
        rain ? glm::vec4(0.7f, 0.75f, 0.85f, 0.45f) : glm::vec4(1.0f, 1.0f, 1.0f, 0.9f);
    const float width = rain ? 0.015f : 0.07f;
    const float length = rain ? 0.7f : 0.07f;
    const auto t = static_cast<float>(std::fmod(time, 3600.0));
    world_.begin(viewProjection, false);
    for (std::uint32_t i = 0; i < kDrops; ++i) {
        const float sway = rain ? 0.0f : 0.4f * std::sin(t * 1.3f + static_cast<float>(i));
        // Each drop falls through a box that stays centred on the camera, wrapping round it.
        const glm::vec3 local(
            hash01(i * 3u) * kSpan + sway,
            hash01(i * 3u + 1u) * kHeight - t * fallSpeed * (0.8f + 0.4f * hash01(i)),
            hash01(i * 3u + 2u) * kSpan);
        const glm::vec3 p(eye.x + wrap(local.x - eye.x, kSpan) - kSpan * 0.5f,
                          eye.y + wrap(local.y - eye.y, kHeight) - kHeight * 0.4f,
                          eye.z + wrap(local.z - eye.z, kSpan) - kSpan * 0.5f);
        const glm::vec3 r = right * width;
        const glm::vec3 u(0.0f, length, 0.0f);
        const GLuint texture = rain ? textures_.white() : glowTexture_.get();
        world_.quad(texture, {p - r, {0, 0}, color}, {p + r, {1, 0}, color},
                    {p + r + u, {1, 1}, color}, {p - r + u, {0, 1}, color});
    }
    world_.end();
}

}  // namespace engine::gl
