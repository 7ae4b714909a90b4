#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.hpp"

namespace game {

/// Joins placed copies of meshes into one mesh with a submesh per material, so a car body, a rim
/// or a cabin draws as one renderer whose material slots are its paint, trim and glass.
class MeshAssembly {
public:
    /// An assembly whose parts go to submeshes 0 to `submeshCount` - 1 (at least one).
    explicit MeshAssembly(int submeshCount);

    /// Adds `mesh` moved by `placement` (rotation, positive scale, translation) to `submesh`; a
    /// submesh outside the assembly logs a line and the part is dropped.
    void add(int submesh, const engine::Mesh& mesh, const glm::mat4& placement = glm::mat4(1.0f));
    /// The mesh of everything added; a submesh nothing went to is left empty.
    [[nodiscard]] std::shared_ptr<const engine::Mesh> build(std::string name) const;

private:
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::vector<std::uint32_t>> indices_;
};

}  // namespace game
