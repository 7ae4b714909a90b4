#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.hpp"
#include "engine/render/gl/FontLibrary.hpp"
#include "engine/render/gl/MeshCache.hpp"
#include "engine/render/gl/ShaderProgram.hpp"
#include "engine/render/gl/TextureCache.hpp"
#include "engine/render/gl/WorldBatch.hpp"

namespace engine::gl {

/// Draws one gathered frame of the render model: the sky, lit meshes with their materials,
/// distance fog, lamp glows, 3D text, and falling rain or snow for those looks. Meshes outside
/// the view are skipped; see-through materials draw after the solid ones.
class SceneRenderer {
public:
    /// Draws with the given caches; the GL context must be current.
    SceneRenderer(TextureCache& textures, FontLibrary& fonts);

    /// Draws `frame` on a viewport of `size` pixels; `time` (seconds) moves the weather.
    void draw(const RenderFrame& frame, glm::ivec2 size, double time);
    /// Ends a frame of the caches.
    void endFrame() { meshes_.endFrame(); }

    /// Mesh draws issued by the last `draw` (after culling).
    [[nodiscard]] int meshDraws() const { return meshDraws_; }

    /// How many point and spot lights shade a surface: the nearest to the camera.
    static constexpr int kMaxLights = 8;

private:
    struct LightUniforms {
        GLint count = -1;
        GLint position = -1;
        GLint direction = -1;
        GLint color = -1;
        GLint range = -1;
        GLint spotCosine = -1;
    };

    void drawSky(const RenderFrame& frame, const glm::mat4& viewProjection);
    void setSceneUniforms(const RenderFrame& frame, const glm::vec3& eye,
                          const glm::mat4& viewProjection);
    void setLights(const RenderFrame& frame, const glm::vec3& eye, const glm::mat4& viewProjection);
    void drawMeshes(const RenderFrame& frame, const glm::mat4& viewProjection, bool seeThrough);
    void drawGlows(const RenderFrame& frame, const glm::mat4& viewProjection,
                   const glm::mat4& view);
    void drawTexts(const RenderFrame& frame, const glm::mat4& viewProjection);
    void drawWeather(const RenderFrame& frame, const glm::mat4& viewProjection,
                     const glm::mat4& view, const glm::vec3& eye, double time);

    TextureCache& textures_;
    FontLibrary& fonts_;
    MeshCache meshes_;
    WorldBatch world_;
    ShaderProgram lit_;
    ShaderProgram sky_;
    GlVertexArray emptyArray_;
    GlTexture glowTexture_;
    LightUniforms lights_;
    int meshDraws_ = 0;
};

}  // namespace engine::gl
