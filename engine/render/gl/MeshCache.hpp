#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.hpp"
#include "engine/render/gl/GlObject.hpp"

namespace engine::gl {

/// The GPU copies of the model's meshes: one vertex array per mesh, interleaved position,
/// normal and texture coordinate, uploaded on first use. Meshes are immutable; the cache holds
/// each one so its address cannot be reused while cached, and drops copies that went unused.
class MeshCache {
public:
    /// What a draw binds.
    struct GpuMesh {
        GlVertexArray vertexArray;
        GlBuffer vertices;
        GlBuffer indices;
    };

    /// The GPU copy of `mesh`, uploaded on first use; nullptr for a null or empty mesh.
    [[nodiscard]] const GpuMesh* meshFor(const std::shared_ptr<const Mesh>& mesh);
    /// Ends a frame: copies unused for `kKeepFrames` frames are deleted.
    void endFrame();

    /// How long an unused copy stays on the GPU.
    static constexpr std::uint64_t kKeepFrames = 300;

private:
    struct Entry {
        std::shared_ptr<const Mesh> mesh;
        GpuMesh gpu;
        std::uint64_t lastUsed = 0;
    };

    static void upload(const Mesh& mesh, GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine::gl
