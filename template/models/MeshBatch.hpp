#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.hpp"

namespace racing {

/// Gathers many boxes, flat strips and placed meshes into one mesh with a submesh per material,
/// so a road piece's dozens of posts, dashes and trees, or a car body's panels, trim and glass,
/// draw as a few renderers instead of hundreds.
class MeshBatch {
public:
    /// A batch whose parts go to submeshes 0 to `submeshCount` - 1 (at least one).
    explicit MeshBatch(int submeshCount);

    /// Adds `mesh` moved by `placement` (rotation, positive scale, translation) to `submesh`.
    void add(int submesh, const engine::Mesh& mesh, const glm::mat4& placement = glm::mat4(1.0f));
    /// A box of `size` centred on `center`, faces outwards, added to `submesh`.
    void addBox(int submesh, const glm::vec3& center, const glm::vec3& size);
    /// A flat strip facing up, `size.x` across and `size.y` along z, centred on `center`.
    void addStrip(int submesh, const glm::vec3& center, const glm::vec2& size);
    /// The mesh of everything added; a submesh nothing went to is left empty.
    [[nodiscard]] std::shared_ptr<const engine::Mesh> build(std::string name) const;

private:
    /// A face of four corners around `center`, spanned by the half-axes `u` and `v` (whose cross
    /// product points out of the face).
    void addFace(int submesh, const glm::vec3& center, const glm::vec3& u, const glm::vec3& v);
    [[nodiscard]] bool validSubmesh(int submesh) const;

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::vector<std::uint32_t>> indices_;
};

}  // namespace racing
