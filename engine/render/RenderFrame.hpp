#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Environment.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderQuality.hpp"

namespace engine {

class Camera;
class Light;
class Material;
class MeshRenderer;
class TextMesh;

/// Everything a backend draws for one frame, gathered by RenderWorld after lateUpdate. The
/// pointers stay valid until the frame's pending destroys run, so a backend reads them within
/// its own render hook.
struct RenderFrame {
    /// One submesh of a visible mesh renderer with the material it draws with.
    struct MeshDraw {
        const MeshRenderer* renderer = nullptr;
        /// The renderer's mesh, or the distant mesh it draws at the camera's distance.
        std::shared_ptr<const Mesh> mesh;
        Mesh::Submesh submesh;
        const Material* material = nullptr;
        glm::mat4 localToWorld{1.0f};
        bool castShadows = true;
        bool litByLamps = true;
    };

    /// A visible block of 3D text.
    struct TextDraw {
        const TextMesh* text = nullptr;
        glm::mat4 localToWorld{1.0f};
    };

    /// An enabled light on an active entity, placed in the world.
    struct LightItem {
        const Light* light = nullptr;
        glm::vec3 position{0.0f};
        /// The way it shines: its entity's forward axis.
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
    };

    /// Figures for benchmarks.
    struct Stats {
        /// Mesh draws and text draws.
        std::size_t drawCount = 0;
        /// Triangles of the mesh draws.
        std::size_t triangleCount = 0;
    };

    /// Grouped by material, then by mesh, so a backend changes state as seldom as it can; equal
    /// keys keep the order in which their renderers were enabled.
    std::vector<MeshDraw> meshes;
    std::vector<TextDraw> texts;
    /// In the order they were enabled.
    std::vector<LightItem> lights;
    /// The main camera, or nullptr when the scene has none; `view` is its view matrix.
    const Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    /// The scene's RenderSettings, or the defaults when it has none.
    Environment environment;
    /// The settings' sun while it is an enabled light on an active entity, else nullptr.
    const Light* sun = nullptr;
    /// What the backend may spend on this frame.
    RenderQuality quality;
    Stats stats;
};

}  // namespace engine
