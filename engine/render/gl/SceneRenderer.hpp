#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/gl/FontLibrary.hpp"
#include "engine/render/gl/MeshCache.hpp"
#include "engine/render/gl/ShaderProgram.hpp"
#include "engine/render/gl/TextureCache.hpp"
#include "engine/render/gl/WorldBatch.hpp"

namespace engine::gl {

/// Draws one gathered frame of the render model: the sky, lit meshes with their materials,
/// distance fog, lamp glows, 3D text, falling rain or snow for those looks and lens flares, as
/// the frame's quality allows. Meshes outside the view or past the fog are skipped; see-through
/// materials draw after the solid ones.
class SceneRenderer {
public:
    /// Draws with the given caches; the GL context must be current.
    SceneRenderer(TextureCache& textures, FontLibrary& fonts);

    /// Draws `frame` on a viewport of `size` pixels; `time` (seconds) moves the weather.
    void draw(const RenderFrame& frame, glm::ivec2 size, double time);
    /// Ends a frame of the caches.
    void endFrame() { meshes_.endFrame(); }

    /// Mesh draw calls issued by the last `draw` (after culling; copies of a mesh share one).
    [[nodiscard]] int meshDraws() const { return meshDraws_; }
    /// Lamps that shaded the last `draw`'s pixels.
    [[nodiscard]] int shadingLamps() const { return shadingLamps_; }

    /// How many point and spot lights shade a surface at most: the nearest to the camera.
    static constexpr int kMaxLights = RenderQuality::kMaxLamps;

private:
    /// What a lit program is compiled for.
    struct LitVariant {
        bool snow = false;
        bool textured = false;
        bool unlit = false;
        /// Lamps it shades with, even.
        int lamps = 0;
        [[nodiscard]] int key() const;
    };

    /// A lit program and where its per-draw uniforms are.
    struct LitShader {
        explicit LitShader(const LitVariant& variant);
        ShaderProgram program;
        int lamps = 0;
        GLint color = -1;
        GLint emission = -1;
        /// The frame whose uniforms it holds.
        std::uint64_t preparedFrame = 0;
    };

    /// The light of the frame being drawn, worked out once for every program.
    struct Lighting {
        glm::vec3 eye{0.0f};
        glm::mat4 viewProjection{1.0f};
        glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
        glm::vec3 sunColor{0.0f};
        /// Lamps the programs shade with: those in use, then dark ones up to an even count.
        int lamps = 0;
        std::array<glm::vec3, kMaxLights> position{};
        std::array<glm::vec3, kMaxLights> direction{};
        std::array<glm::vec3, kMaxLights> color{};
        std::array<float, kMaxLights> range{};
        std::array<float, kMaxLights> spotCosine{};
    };

    /// Copies of one submesh with one material drawn in one call, or one see-through mesh.
    struct Batch {
        int program = 0;
        /// Depth of its nearest copy (negated for see-through meshes).
        float nearest = 0.0f;
        std::vector<const RenderFrame::MeshDraw*> draws;
    };

    /// What a copy of a mesh takes from the instance buffer.
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
    };

    void gatherLighting(const RenderFrame& frame, const glm::vec3& eye,
                        const glm::mat4& viewProjection);
    [[nodiscard]] LitVariant variantFor(const RenderFrame& frame, const Material& material) const;
    /// Makes the program for `variant` current, compiled on first use and given this frame's
    /// uniforms on its first use in the frame; nullptr when it does not compile.
    const LitShader* useLit(const RenderFrame& frame, const LitVariant& variant);
    void setFrameUniforms(const RenderFrame& frame, const LitShader& shader) const;
    void drawSky(const RenderFrame& frame, const glm::mat4& viewProjection);
    void drawMeshes(const RenderFrame& frame, bool seeThrough);
    /// The meshes of `frame` in view, solid or see-through, in the order they are drawn.
    [[nodiscard]] std::vector<Batch> batchesOf(const RenderFrame& frame, bool seeThrough) const;
    void uploadInstances(const std::vector<Batch>& batches);
    /// Points the bound vertex array's per-instance matrices at instance `first` on.
    void bindInstances(std::size_t first) const;
    void drawGlows(const RenderFrame& frame, const glm::mat4& viewProjection,
                   const glm::mat4& view);
    void drawTexts(const RenderFrame& frame, const glm::mat4& viewProjection);
    void drawWeather(const RenderFrame& frame, const glm::mat4& viewProjection,
                     const glm::mat4& view, const glm::vec3& eye, double time);
    void drawFlares(const RenderFrame& frame, const glm::mat4& viewProjection, const glm::vec3& eye,
                    float aspect);

    TextureCache& textures_;
    FontLibrary& fonts_;
    MeshCache meshes_;
    WorldBatch world_;
    std::unordered_map<int, std::unique_ptr<LitShader>> shaders_;
    Lighting lighting_;
    std::uint64_t drawnFrames_ = 0;
    ShaderProgram sky_;
    GlVertexArray emptyArray_;
    GlBuffer instanceBuffer_;
    std::vector<Instance> instances_;
    GlTexture glowTexture_;
    int meshDraws_ = 0;
    int shadingLamps_ = 0;
};

}  // namespace engine::gl
