#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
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

    /// The colour a view must be cleared to before `draw` of `frame`, which has a camera: the
    /// fog's, which the sky leaves below the horizon, or the camera's own without a sky.
    [[nodiscard]] Color background(const RenderFrame& frame) const;
    /// Draws `frame` on a viewport of `size` pixels; `time` (seconds) moves the weather.
    void draw(const RenderFrame& frame, glm::ivec2 size, double time);
    /// Ends a frame of the caches.
    void endFrame() { meshes_.endFrame(); }

    /// Mesh draw calls issued by the last `draw` (after culling; copies of a mesh share one).
    [[nodiscard]] int meshDraws() const { return meshDraws_; }
    /// The most lamps any mesh of the last `draw` was shaded with.
    [[nodiscard]] int shadingLamps() const { return shadingLamps_; }
    /// Lit lamps of the last `draw` whose light could reach what shows, of which each mesh is
    /// shaded by those that reach it.
    [[nodiscard]] int lampsInView() const { return static_cast<int>(lighting_.lamps.size()); }
    /// Triangles the mesh draws of the last `draw` issued.
    [[nodiscard]] long long triangles() const { return triangles_; }

    /// How many point and spot lights shade a surface at most: the nearest to the camera of
    /// those that reach it.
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
        /// What it is compiled for, as lines that precede both shaders.
        [[nodiscard]] std::string defines() const;
    };

    /// Lamps of the frame, one bit each by their place in `Lighting::lamps`.
    using LampSet = std::uint64_t;

    /// A lit program and where its per-draw uniforms are.
    struct LitShader {
        explicit LitShader(const LitVariant& variant);
        ShaderProgram program;
        int lamps = 0;
        GLint color = -1;
        GLint emission = -1;
        GLint lightPosition = -1;
        GLint lightDirection = -1;
        GLint lightColor = -1;
        GLint lightRange = -1;
        GLint lightSpotCosine = -1;
        /// The frame whose uniforms it holds, and the lamps it holds of that frame.
        std::uint64_t preparedFrame = 0;
        LampSet lampSet = 0;
    };

    /// Where a mesh is in the world: a sphere round it, and its box as a centre and three
    /// half-edges.
    struct Volume {
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        glm::vec3 boxCenter{0.0f};
        glm::mat3 halfEdges{0.0f};
    };

    /// A point or spot light that may shade this frame.
    struct Lamp {
        glm::vec3 position{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        glm::vec3 color{0.0f};
        float range = 1.0f;
        /// Of half the cone's angle; -2 for a point light, which shines all round.
        float spotCosine = -2.0f;
        float spotSine = 1.0f;
        /// Whether its light can fall on anything of `volume`: its sphere, and for a spot
        /// light its box too, which must reach ahead of the lamp past its housing.
        [[nodiscard]] bool reaches(const Volume& volume) const;
        /// Whether it stands beside `other`, near for their reach, and shines alike: the same
        /// way, colour, reach and cone.
        [[nodiscard]] bool pairsWith(const Lamp& other) const;
    };

    /// The light of the frame being drawn, worked out once for every program.
    struct Lighting {
        glm::vec3 eye{0.0f};
        glm::mat4 viewProjection{1.0f};
        glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
        glm::vec3 sunColor{0.0f};
        /// Lamps that may shade what shows, nearest to the camera first.
        std::vector<Lamp> lamps;
        /// How many of them may shade one mesh.
        int perMesh = 0;
    };

    /// Copies of one submesh with one material and the same lamps drawn in one call, or one
    /// see-through mesh.
    struct Batch {
        int program = 0;
        /// Depth of its nearest copy (negated for see-through meshes).
        float nearest = 0.0f;
        LampSet lamps = 0;
        std::vector<const RenderFrame::MeshDraw*> draws;
    };

    /// What a copy of a mesh takes from the instance buffer.
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
    };

    void gatherLighting(const RenderFrame& frame, const glm::vec3& eye,
                        const glm::mat4& viewProjection);
    /// Makes each lamp and one that pairs with it one lamp between them with both lights.
    static void mergeSideBySide(std::vector<Lamp>& lamps);
    /// The lamps that shade a mesh within `volume`: those that reach it, the nearest to the
    /// camera first, as many as one mesh may have.
    [[nodiscard]] LampSet lampsFor(const Volume& volume) const;
    [[nodiscard]] LitVariant variantFor(const RenderFrame& frame, const Material& material,
                                        LampSet lamps) const;
    /// Makes the program for `variant` current, compiled on first use and given this frame's
    /// uniforms on its first use in the frame; nullptr when it does not compile.
    LitShader* useLit(const RenderFrame& frame, const LitVariant& variant);
    void setFrameUniforms(const RenderFrame& frame, const LitShader& shader) const;
    /// Gives the current program `shader` the lamps `lamps`, dark ones after them.
    void setLamps(LitShader& shader, LampSet lamps) const;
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
    long long triangles_ = 0;
};

}  // namespace engine::gl
