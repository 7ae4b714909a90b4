/*
 * Collects transformed copies of meshes into common vertex arrays and one index list per submesh,
 * then joins those lists into a single mesh. Building copies the collected data, so more parts can
 * be added afterwards and the mesh built again.
 */
#include "game/scenes/cars/MeshAssembly.hpp"

#include <utility>

#include "engine/core/Log.hpp"

namespace game {

MeshAssembly::MeshAssembly(int submeshCount)
    : indices_(static_cast<std::size_t>(submeshCount > 0 ? submeshCount : 1)) {}

void MeshAssembly::add(int submesh, const engine::Mesh& mesh, const glm::mat4& placement) {
    if (submesh < 0 || static_cast<std::size_t>(submesh) >= indices_.size()) {
        engine::Log::error("Mesh assembly part " + mesh.name() + " for submesh " +
                           std::to_string(submesh) + " dropped: the assembly has " +
                           std::to_string(indices_.size()));
        return;
    }
    const glm::mat3 linear(placement);
    // The inverse transpose keeps normals perpendicular to their surfaces when the scale differs
    // per axis; a zero scale has no inverse.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    // Each part's indices count from its own first vertex, so they are shifted by the vertices
    // already stored: after a part of 24 vertices, index 3 becomes 27.
    const auto first = static_cast<std::uint32_t>(positions_.size());
    for (std::size_t i = 0; i < mesh.positions().size(); ++i) {
        positions_.push_back(glm::vec3(placement * glm::vec4(mesh.positions()[i], 1.0f)));
        normals_.push_back(glm::normalize(normalMatrix * mesh.normals()[i]));
        uvs_.push_back(mesh.uvs()[i]);
    }
    auto& list = indices_[static_cast<std::size_t>(submesh)];
    const auto& source = mesh.indices();
    for (const std::uint32_t index : source) {
        list.push_back(first + index);
    }
}

std::shared_ptr<const engine::Mesh> MeshAssembly::build(std::string name) const {
    engine::Mesh::Data data;
    data.positions = positions_;
    data.normals = normals_;
    data.uvs = uvs_;
    for (const auto& list : indices_) {
        // The range starts where the earlier lists end, so it must be recorded before the insert.
        data.submeshes.push_back({static_cast<std::uint32_t>(data.indices.size()),
                                  static_cast<std::uint32_t>(list.size())});
        data.indices.insert(data.indices.end(), list.begin(), list.end());
    }
    return std::make_shared<const engine::Mesh>(std::move(name), std::move(data));
}

}  // namespace game
