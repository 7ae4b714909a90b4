#include "engine/render/gl/SceneRenderer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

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
// Per instance: a draw shows every copy of a mesh with one material in one call.
layout(location = 3) in mat4 model;
layout(location = 7) in mat3 normalMatrix;
uniform mat4 viewProjection;
uniform vec3 eye;
uniform vec3 ambient;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec2 fogRange;
#if LAMPS > 0
uniform vec3 lightPosition[LAMPS];
uniform vec3 lightDirection[LAMPS];
out vec3 worldPosition;
// Per lamp, how far ahead of it along its axis and how squarely the face turns to it, each
// times the distance: both vary linearly across a flat face, so the pixels take them
// interpolated.
out float lampAlong[LAMPS];
out float lampFacing[LAMPS];
#endif
#if SNOW
out vec3 worldNormal;
#endif
out vec2 fragUv;
// The sun's light and the fog's share, worked out at the corners: the faces are flat and the
// fog grows with distance as the corners do, so every pixel need not work them out again.
out vec3 sunLight;
out float fogShare;
void main() {
    vec4 world = model * vec4(position, 1.0);
    vec3 n = normalize(normalMatrix * normal);
#if LAMPS > 0
    worldPosition = world.xyz;
    for (int i = 0; i < LAMPS; ++i) {
        vec3 toLight = lightPosition[i] - world.xyz;
        lampAlong[i] = -dot(toLight, lightDirection[i]);
        lampFacing[i] = dot(n, toLight);
    }
#endif
#if SNOW
    worldNormal = n;
#endif
    fragUv = uv;
    sunLight = ambient + sunColor * max(dot(n, -sunDirection), 0.0);
    fogShare = (length(world.xyz - eye) - fogRange.x) / max(fogRange.y - fogRange.x, 1e-3);
    gl_Position = viewProjection * world;
}
)";

// Each lit program is compiled for what its draws need, with SNOW, TEXTURED and UNLIT defined
// as 0 or 1 and LAMPS as the number of lamps ahead of this source: a software renderer pays
// for every branch and loop a pixel could take, and indexes arrays fastest by constants.
constexpr const char* kLitFragment = R"(
#if LAMPS > 0
in vec3 worldPosition;
in float lampAlong[LAMPS];
in float lampFacing[LAMPS];
#endif
#if SNOW
in vec3 worldNormal;
#endif
in vec2 fragUv;
in vec3 sunLight;
in float fogShare;
uniform sampler2D albedoMap;
uniform vec4 materialColor;
uniform vec3 emission;
#if LAMPS > 0
uniform vec3 lightPosition[LAMPS];
uniform vec3 lightDirection[LAMPS];
uniform vec3 lightColor[LAMPS];
uniform float lightRange[LAMPS];
uniform float lightSpotCosine[LAMPS];
#endif
uniform vec3 fogColor;
out vec4 outColor;

#if LAMPS > 0
vec3 lamps() {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < LAMPS; ++i) {
        vec3 toLight = lightPosition[i] - worldPosition;
        float inverseDistance = inversesqrt(max(dot(toLight, toLight), 1e-8));
        float distance = dot(toLight, toLight) * inverseDistance;
        float reach = clamp(1.0 - distance / max(lightRange[i], 1e-4), 0.0, 1.0);
        // A point light's cosine of -2 leaves every direction inside its "cone".
        float along = lampAlong[i] * inverseDistance;
        float cone = smoothstep(lightSpotCosine[i], mix(lightSpotCosine[i], 1.0, 0.3), along);
        // Lamps light the ground they face even at grazing angles, as a road lit by headlights.
        float facing = max(lampFacing[i] * inverseDistance, 0.0) * 0.7 + 0.3;
        sum += lightColor[i] * (reach * reach * cone * facing);
    }
    return sum;
}
#endif

void main() {
#if TEXTURED
    vec4 albedo = texture(albedoMap, fragUv) * materialColor;
#else
    vec4 albedo = materialColor;
#endif
    vec3 color = albedo.rgb;
#if !UNLIT
#if SNOW
    vec3 n = normalize(worldNormal);
    float luminance = dot(albedo.rgb, vec3(0.3, 0.59, 0.11));
    float saturation = max(albedo.r, max(albedo.g, albedo.b)) -
                       min(albedo.r, min(albedo.g, albedo.b));
    // Snow settles on open ground facing up: coloured ground and pale stone, never on the grey
    // asphalt the traffic keeps clear.
    float ground = max(smoothstep(0.06, 0.16, saturation), smoothstep(0.45, 0.6, luminance));
    float snow = smoothstep(0.55, 0.85, n.y) * ground;
    albedo.rgb = mix(albedo.rgb, vec3(0.92, 0.94, 0.97), snow);
#endif
#if LAMPS > 0
    color = albedo.rgb * (sunLight + lamps());
#else
    color = albedo.rgb * sunLight;
#endif
#endif
    color += emission;
    outColor = vec4(mix(color, fogColor, clamp(fogShare, 0.0, 1.0)), albedo.a);
}
)";

/// How far below the horizon (the sine of the angle) the sky has faded wholly into the fog.
constexpr float kSkyFogDepth = 0.05f;

// The way each corner looks, from the near plane to the far one: it varies linearly across the
// view, so the pixels take it interpolated instead of two matrix products each.
constexpr const char* kSkyVertex = R"(
uniform mat4 inverseViewProjection;
// How low a ray into the view may point and still see the sky above the fog.
uniform float lowestSky;
out vec3 ray;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    vec4 near = inverseViewProjection * vec4(ndc, -1.0, 1.0);
    vec4 far = inverseViewProjection * vec4(ndc, 1.0, 1.0);
    ray = far.xyz / far.w - near.xyz / near.w;
    // Lower than that the sky is the fog's colour, which the clear leaves there: cut off, those
    // pixels skip the depth test that most of them fail.
    gl_ClipDistance[0] = ray.y - lowestSky;
    // Just inside the far plane, which clipping may drop, and behind anything drawn.
    gl_Position = vec4(ndc, 0.999998, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 ray;
uniform vec3 skyTop;
uniform vec3 skyHorizon;
uniform vec3 fogColor;
out vec4 outColor;
void main() {
    float height = normalize(ray).y;
    vec3 color = mix(skyHorizon, skyTop, smoothstep(0.0, 0.45, height));
    color = mix(fogColor, color, smoothstep(-SKY_FOG_DEPTH, 0.08, height));
    outColor = vec4(color, 1.0);
}
)";

std::string skyFragment() {
    return "#define SKY_FOG_DEPTH " + std::to_string(kSkyFogDepth) + "\n" + kSkyFragment;
}

/// The lowest a ray of the sky's vertex shader may point (its height, in its own length) where
/// some pixel may still show sky above the fog: any ray lower than the fog's depth times the
/// longest ray to a corner is lower than the fog's depth times its own length.
float lowestSkyRay(const glm::mat4& inverseViewProjection) {
    float longest = 0.0f;
    for (const glm::vec2 ndc :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        const glm::vec4 near = inverseViewProjection * glm::vec4(ndc, -1.0f, 1.0f);
        const glm::vec4 far = inverseViewProjection * glm::vec4(ndc, 1.0f, 1.0f);
        longest = std::max(longest, glm::length(glm::vec3(far) / far.w - glm::vec3(near) / near.w));
    }
    return -kSkyFogDepth * longest;
}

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

/// A sphere round a draw's part of a mesh as placed in the world.
struct Sphere {
    glm::vec3 center;
    float radius;
};

Sphere boundsOf(const RenderFrame::MeshDraw& draw) {
    const Bounds& bounds = draw.mesh->boundsOf(draw.submesh);
    const glm::vec3 center(draw.localToWorld * glm::vec4(bounds.center(), 1.0f));
    const float scale = std::max({glm::length(glm::vec3(draw.localToWorld[0])),
                                  glm::length(glm::vec3(draw.localToWorld[1])),
                                  glm::length(glm::vec3(draw.localToWorld[2]))});
    return {center, glm::length(bounds.extents()) * scale};
}

/// The box of a draw's part of a mesh as placed in the world: its centre and three half-edges.
std::pair<glm::vec3, glm::mat3> boxOf(const RenderFrame::MeshDraw& draw) {
    const Bounds& bounds = draw.mesh->boundsOf(draw.submesh);
    const glm::mat3 turn(draw.localToWorld);
    const glm::vec3 half = bounds.extents();
    return {glm::vec3(draw.localToWorld * glm::vec4(bounds.center(), 1.0f)),
            glm::mat3(turn[0] * half.x, turn[1] * half.y, turn[2] * half.z)};
}

/// Whether a mesh may show: in the view and nearer than `farthest`, past which fog hides
/// everything.
bool inView(const Sphere& bounds, const glm::mat4& viewProjection, const glm::vec3& eye,
            float farthest) {
    return glm::distance(bounds.center, eye) - bounds.radius < farthest &&
           sphereInView(bounds.center, bounds.radius, viewProjection);
}

/// Lamps a program is compiled for: up to two as they come, more in even counts with a dark
/// one spare, so that few programs are ever compiled.
int programLamps(int lamps) {
    return lamps <= 2 ? lamps : (lamps + 1) / 2 * 2;
}

/// How far a lamp shining at the camera still flares, in metres.
constexpr float kFlareReach = 90.0f;

/// Solid triangles submitted between two flushes. Counted in triangles rather than draws: a
/// night's lamps split the meshes into many small draws, and every flush costs each raster
/// thread a wake-up and a wait at the end of its part.
constexpr long long kTrianglesPerFlush = 4000;

/// How strongly a light flares across the view from `eye`, 0 for not at all: a lamp by how
/// squarely and how near it shines at the camera, the sun whenever it is lit.
float flareStrength(const RenderFrame::LightItem& item, const glm::vec3& eye) {
    const Light& light = *item.light;
    if (light.intensity() <= 0.0f) {
        return 0.0f;
    }
    if (light.type() == Light::Type::Directional) {
        return std::min(light.intensity(), 1.0f) * 0.6f;
    }
    if (light.type() != Light::Type::Spot) {
        return 0.0f;
    }
    const glm::vec3 toEye = eye - item.position;
    const float distance = glm::length(toEye);
    if (distance < 1e-3f || distance > kFlareReach) {
        return 0.0f;
    }
    const float facing = glm::dot(glm::normalize(item.direction), toEye / distance);
    const float edge = std::cos(glm::radians(light.spotAngle() * 0.5f));
    const float squarely = glm::smoothstep(edge, 1.0f, facing);
    return squarely * (1.0f - distance / kFlareReach) * std::min(light.intensity(), 4.0f) / 4.0f;
}

/// Where a light shows on the view, from -1 to 1 across; nullopt when it is off the view.
std::optional<glm::vec2> flareSource(const RenderFrame::LightItem& item, const glm::vec3& eye,
                                     const glm::mat4& viewProjection) {
    const glm::vec3 at = item.light->type() == Light::Type::Directional
                             ? eye - glm::normalize(item.direction) * 100.0f
                             : item.position;
    const glm::vec4 clip = viewProjection * glm::vec4(at, 1.0f);
    if (clip.w <= 1e-4f) {
        return std::nullopt;
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f) {
        return std::nullopt;
    }
    return ndc;
}

}  // namespace

int SceneRenderer::LitVariant::key() const {
    return (snow ? 1 : 0) | (textured ? 2 : 0) | (unlit ? 4 : 0) | (lamps << 3);
}

std::string SceneRenderer::LitVariant::defines() const {
    return "#define SNOW " + std::to_string(snow ? 1 : 0) + "\n#define TEXTURED " +
           std::to_string(textured ? 1 : 0) + "\n#define UNLIT " + std::to_string(unlit ? 1 : 0) +
           "\n#define LAMPS " + std::to_string(lamps) + "\n";
}

SceneRenderer::LitShader::LitShader(const LitVariant& variant)
    : program("lit", variant.defines() + kLitVertex, variant.defines() + kLitFragment),
      lamps(variant.lamps),
      color(program.uniform("materialColor")),
      emission(program.uniform("emission")),
      lightPosition(program.uniform("lightPosition")),
      lightDirection(program.uniform("lightDirection")),
      lightColor(program.uniform("lightColor")),
      lightRange(program.uniform("lightRange")),
      lightSpotCosine(program.uniform("lightSpotCosine")) {}

bool SceneRenderer::Lamp::reaches(const Volume& volume) const {
    const float radius = volume.radius;
    const glm::vec3 offset = volume.center - position;
    const float distanceSquared = glm::dot(offset, offset);
    if (distanceSquared > (range + radius) * (range + radius)) {
        return false;
    }
    if (spotCosine <= -1.0f) {
        return true;
    }
    // The sphere misses the cone when it lies wholly behind the lamp or wholly outside the
    // cone's side: its centre is farther than its radius from that surface.
    const float along = glm::dot(offset, direction);
    const float across = std::sqrt(std::max(distanceSquared - along * along, 0.0f));
    if (along < -radius || spotCosine * across - spotSine * along > radius) {
        return false;
    }
    // A long flat box, as a stretch of road, lies wholly behind the lamp well before its
    // sphere does: its farthest corner ahead is its centre's distance plus each half-edge's.
    // A box that reaches no farther ahead than a lamp's housing is the body the lamp sits in:
    // its face round the lamp is lit only where the lamp's own glass covers it.
    constexpr float kHousingDepth = 0.1f;
    const glm::mat3& edges = volume.halfEdges;
    const float ahead =
        glm::dot(volume.boxCenter - position, direction) + std::abs(glm::dot(edges[0], direction)) +
        std::abs(glm::dot(edges[1], direction)) + std::abs(glm::dot(edges[2], direction));
    return ahead > kHousingDepth;
}

SceneRenderer::SceneRenderer(TextureCache& textures, FontLibrary& fonts)
    : textures_(textures),
      fonts_(fonts),
      sky_("sky", kSkyVertex, skyFragment()),
      emptyArray_(makeVertexArray()),
      instanceBuffer_(makeBuffer()),
      glowTexture_(makeTexture()) {
    constexpr int kGlowSize = 64;
    TextureCache::upload(glowTexture_.get(), kGlowSize, kGlowSize, glowPixels(kGlowSize).data());
}

Color SceneRenderer::background(const RenderFrame& frame) const {
    return sky_.valid() ? frame.environment.fogColor : frame.camera->clearColor();
}

void SceneRenderer::draw(const RenderFrame& frame, glm::ivec2 size, double time) {
    meshDraws_ = 0;
    shadingLamps_ = 0;
    triangles_ = 0;
    lighting_.lamps.clear();
    if (!frame.camera || size.x < 1 || size.y < 1) {
        return;
    }
    ++drawnFrames_;
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const glm::mat4 projection = frame.camera->projectionMatrix(aspect);
    const glm::mat4 viewProjection = projection * frame.view;
    const glm::vec3 eye = glm::vec3(glm::inverse(frame.view)[3]);
    gatherLighting(frame, eye, viewProjection);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes face the way cross(b - a, c - a) points; the view flips handedness, so the front
    // faces arrive clockwise.
    glFrontFace(GL_CW);
    drawMeshes(frame, false);
    // After the solid meshes, on the far plane: the sky only shades the pixels they left.
    drawSky(frame, viewProjection);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawMeshes(frame, true);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    drawTexts(frame, viewProjection);
    drawGlows(frame, viewProjection, frame.view);
    drawWeather(frame, viewProjection, frame.view, eye, time);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (frame.quality.lensFlare) {
        drawFlares(frame, viewProjection, eye, aspect);
    }
}

void SceneRenderer::drawSky(const RenderFrame& frame, const glm::mat4& viewProjection) {
    if (!sky_.valid()) {
        return;
    }
    sky_.use();
    const glm::mat4 inverseViewProjection = glm::inverse(viewProjection);
    ShaderProgram::set(sky_.uniform("inverseViewProjection"), inverseViewProjection);
    ShaderProgram::set(sky_.uniform("lowestSky"), lowestSkyRay(inverseViewProjection));
    ShaderProgram::set(sky_.uniform("skyTop"), rgb(frame.environment.skyTopColor));
    ShaderProgram::set(sky_.uniform("skyHorizon"), rgb(frame.environment.skyHorizonColor));
    ShaderProgram::set(sky_.uniform("fogColor"), rgb(frame.environment.fogColor));
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_CLIP_DISTANCE0);
    glBindVertexArray(emptyArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_CLIP_DISTANCE0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::gatherLighting(const RenderFrame& frame, const glm::vec3& eye,
                                   const glm::mat4& viewProjection) {
    Lighting& l = lighting_;
    l.eye = eye;
    l.viewProjection = viewProjection;
    l.sunDirection = glm::vec3(0.0f, -1.0f, 0.0f);
    l.sunColor = glm::vec3(0.0f);
    for (const RenderFrame::LightItem& item : frame.lights) {
        if (item.light->type() == Light::Type::Directional) {
            l.sunDirection = glm::normalize(item.direction);
            l.sunColor = rgb(item.light->color()) * item.light->intensity();
            break;
        }
    }
    // Lamps whose reach lies outside the view or past the fog's end light nothing that shows;
    // leaving them out spares every pixel their share of the shading.
    const float farthest = frame.environment.fogEnd;
    std::vector<const RenderFrame::LightItem*> lit;
    for (const RenderFrame::LightItem& item : frame.lights) {
        const Light& light = *item.light;
        if (light.type() != Light::Type::Directional && light.intensity() > 0.0f &&
            glm::distance(item.position, eye) - light.range() < farthest &&
            sphereInView(item.position, light.range(), viewProjection)) {
            lit.push_back(&item);
        }
    }
    std::sort(lit.begin(), lit.end(), [&eye](const auto* a, const auto* b) {
        return glm::distance(a->position, eye) < glm::distance(b->position, eye);
    });
    // The preset caps what a pixel pays for lighting, however many lamps are in view: a mesh
    // is shaded by as many of those that reach it as the preset allows. Basic lights leave
    // all but the nearest lamps to their glow.
    const RenderQuality& quality = frame.quality;
    l.perMesh = std::min(quality.shadingLamps(), kMaxLights);
    const std::size_t kept = std::min(
        lit.size(),
        quality.hqLights ? std::size_t{64} : static_cast<std::size_t>(RenderQuality::kBasicLamps));
    l.lamps.clear();
    for (std::size_t i = 0; i < kept; ++i) {
        const RenderFrame::LightItem& item = *lit[i];
        Lamp lamp;
        lamp.position = item.position;
        lamp.direction = glm::normalize(item.direction);
        lamp.color = rgb(item.light->color()) * item.light->intensity();
        lamp.range = item.light->range();
        if (item.light->type() == Light::Type::Spot) {
            const float half = glm::radians(item.light->spotAngle() * 0.5f);
            lamp.spotCosine = std::cos(half);
            lamp.spotSine = std::sin(half);
        }
        l.lamps.push_back(lamp);
    }
    mergeSideBySide(l.lamps);
}

bool SceneRenderer::Lamp::pairsWith(const Lamp& other) const {
    // Apart by a twentieth of their reach, two lamps light what they reach from nearly one
    // place: the two cones of a car's headlights overlap but for a strip at their edges.
    constexpr float kGapOfRange = 0.05f;
    constexpr float kSameWay = 0.999f;
    return spotCosine == other.spotCosine && range == other.range && color == other.color &&
           glm::dot(direction, other.direction) >= kSameWay &&
           glm::distance(position, other.position) <= kGapOfRange * range;
}

void SceneRenderer::mergeSideBySide(std::vector<Lamp>& lamps) {
    // A pair of lamps side by side shades as one between them, as bright as both: half the
    // shading for nearly the same light.
    std::vector<Lamp> merged;
    std::vector<bool> taken(lamps.size(), false);
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        Lamp lamp = lamps[i];
        for (std::size_t j = i + 1; j < lamps.size(); ++j) {
            if (!taken[j] && lamp.pairsWith(lamps[j])) {
                taken[j] = true;
                lamp.position = 0.5f * (lamp.position + lamps[j].position);
                lamp.direction = glm::normalize(lamp.direction + lamps[j].direction);
                lamp.color += lamps[j].color;
                break;
            }
        }
        merged.push_back(lamp);
    }
    lamps = std::move(merged);
}

SceneRenderer::LampSet SceneRenderer::lampsFor(const Volume& volume) const {
    LampSet set = 0;
    int count = 0;
    for (std::size_t i = 0; i < lighting_.lamps.size() && count < lighting_.perMesh; ++i) {
        if (lighting_.lamps[i].reaches(volume)) {
            set |= LampSet{1} << i;
            ++count;
        }
    }
    return set;
}

SceneRenderer::LitVariant SceneRenderer::variantFor(const RenderFrame& frame,
                                                    const Material& material, LampSet lamps) const {
    LitVariant variant;
    variant.unlit = material.unlit();
    variant.textured = material.texture() && !material.texture()->empty();
    variant.snow = !variant.unlit && frame.environment.look == Environment::Look::Snow;
    variant.lamps = variant.unlit ? 0 : programLamps(std::popcount(lamps));
    return variant;
}

SceneRenderer::LitShader* SceneRenderer::useLit(const RenderFrame& frame,
                                                const LitVariant& variant) {
    auto [it, added] = shaders_.try_emplace(variant.key());
    if (added) {
        it->second = std::make_unique<LitShader>(variant);
    }
    LitShader& shader = *it->second;
    if (!shader.program.valid()) {
        return nullptr;
    }
    shader.program.use();
    if (shader.preparedFrame != drawnFrames_) {
        setFrameUniforms(frame, shader);
        shader.preparedFrame = drawnFrames_;
        // Lamps are this frame's places in the list; a new frame has a new list.
        shader.lampSet = ~LampSet{0};
    }
    return &shader;
}

void SceneRenderer::setFrameUniforms(const RenderFrame& frame, const LitShader& shader) const {
    const Environment& env = frame.environment;
    const ShaderProgram& lit = shader.program;
    const Lighting& l = lighting_;
    ShaderProgram::set(lit.uniform("viewProjection"), l.viewProjection);
    ShaderProgram::set(lit.uniform("eye"), l.eye);
    ShaderProgram::set(lit.uniform("ambient"), rgb(env.ambientColor));
    ShaderProgram::set(lit.uniform("sunDirection"), l.sunDirection);
    ShaderProgram::set(lit.uniform("sunColor"), l.sunColor);
    ShaderProgram::set(lit.uniform("fogColor"), rgb(env.fogColor));
    ShaderProgram::set(lit.uniform("fogRange"), glm::vec2(env.fogStart, env.fogEnd));
    ShaderProgram::set(lit.uniform("albedoMap"), 0);
}

void SceneRenderer::setLamps(LitShader& shader, LampSet lamps) const {
    if (shader.lamps == 0 || shader.lampSet == lamps) {
        return;
    }
    shader.lampSet = lamps;
    std::array<glm::vec3, kMaxLights> position{};
    std::array<glm::vec3, kMaxLights> direction{};
    std::array<glm::vec3, kMaxLights> color{};
    std::array<float, kMaxLights> range{};
    std::array<float, kMaxLights> spotCosine{};
    direction.fill(glm::vec3(0.0f, 0.0f, 1.0f));
    range.fill(1.0f);
    spotCosine.fill(-2.0f);
    std::size_t at = 0;
    for (std::size_t i = 0; i < lighting_.lamps.size() && at < kMaxLights; ++i) {
        if ((lamps >> i & 1u) == 0) {
            continue;
        }
        const Lamp& lamp = lighting_.lamps[i];
        position[at] = lamp.position;
        direction[at] = lamp.direction;
        color[at] = lamp.color;
        range[at] = lamp.range;
        spotCosine[at] = lamp.spotCosine;
        ++at;
    }
    glUniform3fv(shader.lightPosition, shader.lamps, &position[0].x);
    glUniform3fv(shader.lightDirection, shader.lamps, &direction[0].x);
    glUniform3fv(shader.lightColor, shader.lamps, &color[0].x);
    glUniform1fv(shader.lightRange, shader.lamps, range.data());
    glUniform1fv(shader.lightSpotCosine, shader.lamps, spotCosine.data());
}

void SceneRenderer::drawMeshes(const RenderFrame& frame, bool seeThrough) {
    const std::vector<Batch> batches = batchesOf(frame, seeThrough);
    uploadInstances(batches);
    glActiveTexture(GL_TEXTURE0);
    LitShader* shader = nullptr;
    int shaderKey = -1;
    const Material* boundMaterial = nullptr;
    std::size_t firstInstance = 0;
    long long flushedTriangles = triangles_;
    for (const Batch& batch : batches) {
        const std::size_t instance = firstInstance;
        firstInstance += batch.draws.size();
        const RenderFrame::MeshDraw& first = *batch.draws.front();
        const MeshCache::GpuMesh* gpu = meshes_.meshFor(first.mesh);
        if (!gpu) {
            continue;
        }
        const Material& material = *first.material;
        const LitVariant variant = variantFor(frame, material, batch.lamps);
        if (variant.key() != shaderKey) {
            shader = useLit(frame, variant);
            shaderKey = variant.key();
            boundMaterial = nullptr;
        }
        if (!shader) {
            continue;
        }
        setLamps(*shader, batch.lamps);
        shadingLamps_ = std::max(shadingLamps_, std::popcount(batch.lamps));
        if (&material != boundMaterial) {
            const Color& c = material.color();
            ShaderProgram::set(shader->color, glm::vec4(c.r, c.g, c.b, c.a));
            ShaderProgram::set(shader->emission,
                               rgb(material.emissionColor()) * material.emissionStrength());
            if (variant.textured) {
                glBindTexture(GL_TEXTURE_2D, textures_.textureFor(material.texture()));
            }
            boundMaterial = &material;
        }
        glBindVertexArray(gpu->vertexArray.get());
        bindInstances(instance);
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(first.submesh.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(first.submesh.firstIndex * sizeof(std::uint32_t)),
            static_cast<GLsizei>(batch.draws.size()));
        ++meshDraws_;
        triangles_ += static_cast<long long>(first.submesh.indexCount / 3 * batch.draws.size());
        if (triangles_ - flushedTriangles >= kTrianglesPerFlush) {
            // A software renderer rasterises only what was flushed: handed over in parts, the
            // scene is drawn by its threads while this one submits the rest.
            glFlush();
            flushedTriangles = triangles_;
        }
    }
    glBindVertexArray(0);
}

std::vector<SceneRenderer::Batch> SceneRenderer::batchesOf(const RenderFrame& frame,
                                                           bool seeThrough) const {
    // Fog hides everything past its end, so nothing there is drawn.
    const float farthest = frame.environment.fogEnd;
    const glm::mat4& viewProjection = lighting_.viewProjection;
    struct Visible {
        int program;
        float depth;
        LampSet lamps;
        const RenderFrame::MeshDraw* draw;
    };
    std::vector<Visible> visible;
    for (const RenderFrame::MeshDraw& draw : frame.meshes) {
        const float alpha = draw.material->color().a;
        // A merged model may leave a material's part empty, as scenery without a building.
        if ((alpha < 1.0f) != seeThrough || alpha <= 0.0f || draw.submesh.indexCount == 0) {
            continue;
        }
        const Sphere bounds = boundsOf(draw);
        if (!inView(bounds, viewProjection, lighting_.eye, farthest)) {
            continue;
        }
        const glm::vec4 clip = viewProjection * draw.localToWorld[3];
        LampSet lamps = 0;
        if (draw.litByLamps && !draw.material->unlit()) {
            const auto [boxCenter, halfEdges] = boxOf(draw);
            lamps = lampsFor({bounds.center, bounds.radius, boxCenter, halfEdges});
        }
        const int program = seeThrough ? 0 : variantFor(frame, *draw.material, lamps).key();
        visible.push_back({program, seeThrough ? -clip.w : clip.w, lamps, &draw});
    }
    // See-through meshes one by one, farthest first, so they blend over what lies behind them.
    std::vector<Batch> batches;
    if (seeThrough) {
        std::sort(visible.begin(), visible.end(),
                  [](const Visible& a, const Visible& b) { return a.depth < b.depth; });
        for (const Visible& v : visible) {
            batches.push_back({v.program, v.depth, v.lamps, {v.draw}});
        }
        return batches;
    }
    // Solid copies of one submesh with one material and the same lamps share a draw, nearest
    // first; the draws go by program, and within one nearest first, so hidden pixels fail the
    // depth test before they are shaded (that is most of a software renderer's cost).
    auto sameBatch = [](const Batch& batch, const Visible& v) {
        const RenderFrame::MeshDraw& a = *batch.draws.front();
        const RenderFrame::MeshDraw& b = *v.draw;
        return batch.lamps == v.lamps && a.material == b.material && a.mesh == b.mesh &&
               a.submesh.firstIndex == b.submesh.firstIndex &&
               a.submesh.indexCount == b.submesh.indexCount;
    };
    std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) {
        const std::less<const void*> before;
        if (a.draw->material != b.draw->material) {
            return before(a.draw->material, b.draw->material);
        }
        if (a.draw->mesh != b.draw->mesh) {
            return before(a.draw->mesh.get(), b.draw->mesh.get());
        }
        if (a.draw->submesh.firstIndex != b.draw->submesh.firstIndex) {
            return a.draw->submesh.firstIndex < b.draw->submesh.firstIndex;
        }
        if (a.lamps != b.lamps) {
            return a.lamps < b.lamps;
        }
        return a.depth < b.depth;
    });
    for (const Visible& v : visible) {
        if (batches.empty() || !sameBatch(batches.back(), v)) {
            batches.push_back({v.program, v.depth, v.lamps, {}});
        }
        batches.back().draws.push_back(v.draw);
    }
    std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        return a.program != b.program ? a.program < b.program : a.nearest < b.nearest;
    });
    return batches;
}

void SceneRenderer::uploadInstances(const std::vector<Batch>& batches) {
    instances_.clear();
    for (const Batch& batch : batches) {
        for (const RenderFrame::MeshDraw* draw : batch.draws) {
            instances_.push_back(
                {draw->localToWorld, glm::mat3(glm::inverseTranspose(draw->localToWorld))});
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                 instances_.data(), GL_STREAM_DRAW);
}

void SceneRenderer::bindInstances(std::size_t first) const {
    // The bound vertex array takes the instance buffer from `first` on as its per-instance
    // model and normal matrices, one column an attribute.
    constexpr GLuint kModelColumn = 3;
    constexpr GLuint kNormalColumn = 7;
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    for (GLuint column = 0; column < 4; ++column) {
        const std::size_t at = base + offsetof(Instance, model) + column * sizeof(glm::vec4);
        glEnableVertexAttribArray(kModelColumn + column);
        glVertexAttribPointer(kModelColumn + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(at));
        glVertexAttribDivisor(kModelColumn + column, 1);
    }
    for (GLuint column = 0; column < 3; ++column) {
        const std::size_t at = base + offsetof(Instance, normal) + column * sizeof(glm::vec3);
        glEnableVertexAttribArray(kNormalColumn + column);
        glVertexAttribPointer(kNormalColumn + column, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(at));
        glVertexAttribDivisor(kNormalColumn + column, 1);
    }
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
    const auto drops = static_cast<std::uint32_t>(frame.quality.weatherParticles);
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
    for (std::uint32_t i = 0; i < drops; ++i) {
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

void SceneRenderer::drawFlares(const RenderFrame& frame, const glm::mat4& viewProjection,
                               const glm::vec3& eye, float aspect) {
    // A flare is a camera's glare, lost in daylight: it fades as the ambient light grows.
    const Color& ambient = frame.environment.ambientColor;
    const float glare = std::clamp(
        1.0f - 2.0f * (0.3f * ambient.r + 0.59f * ambient.g + 0.11f * ambient.b), 0.0f, 1.0f);
    // The ghosts lie on the line from the light through the middle of the view, as a lens
    // reflects them: where along it (1 is the light), how large and how bright.
    struct Ghost {
        float along;
        float size;
        float alpha;
    };
    constexpr std::array<Ghost, 5> kGhosts{{{1.0f, 0.16f, 0.55f},
                                            {0.45f, 0.05f, 0.3f},
                                            {-0.2f, 0.09f, 0.22f},
                                            {-0.55f, 0.035f, 0.35f},
                                            {-1.0f, 0.14f, 0.15f}}};
    // Drawn straight in clip space over the finished scene.
    world_.begin(glm::mat4(1.0f), true);
    for (const RenderFrame::LightItem& item : frame.lights) {
        const float strength = flareStrength(item, eye) * glare;
        const std::optional<glm::vec2> source =
            strength > 0.01f ? flareSource(item, eye, viewProjection) : std::nullopt;
        if (!source) {
            continue;
        }
        const Color& c = item.light->color();
        for (const Ghost& ghost : kGhosts) {
            const glm::vec2 at = *source * ghost.along;
            const glm::vec2 half(ghost.size, ghost.size * aspect);
            const glm::vec4 color(c.r, c.g, c.b, ghost.alpha * strength);
            auto corner = [&](float x, float y, glm::vec2 uv) {
                return WorldBatch::Vertex{glm::vec3(at + half * glm::vec2(x, y), 0.0f), uv, color};
            };
            world_.quad(glowTexture_.get(), corner(-1, -1, {0, 0}), corner(1, -1, {1, 0}),
                        corner(1, 1, {1, 1}), corner(-1, 1, {0, 1}));
        }
        // The long streak across the lamp.
        const glm::vec4 streak(c.r, c.g, c.b, 0.5f * strength);
        const glm::vec2 reach(0.5f * strength + 0.1f, 0.012f * aspect);
        auto corner = [&](float x, float y, glm::vec2 uv) {
            return WorldBatch::Vertex{glm::vec3(*source + reach * glm::vec2(x, y), 0.0f), uv,
                                      streak};
        };
        world_.quad(glowTexture_.get(), corner(-1, -1, {0, 0}), corner(1, -1, {1, 0}),
                    corner(1, 1, {1, 1}), corner(-1, 1, {0, 1}));
    }
    world_.end();
}

}  // namespace engine::gl
