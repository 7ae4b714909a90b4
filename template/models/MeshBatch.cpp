/*
 * Collects geometry into shared vertex arrays, with one index list per submesh, until `build`
 * joins the lists into a single mesh. Each public add checks its submesh first and drops the part
 * with an error line if it is out of range, so `addFace` can index the lists unchecked. Positions,
 * normals and uvs grow in step, one entry each per vertex.
 */
#include "template/models/MeshBatch.hpp"

#include <string>
#include <utility>

#include "engine/core/Log.hpp"

namespace racing {

MeshBatch::MeshBatch(int submeshCount)
    : indices_(static_cast<std::size_t>(submeshCount > 0 ? submeshCount : 1)) {}

bool MeshBatch::validSubmesh(int submesh) const {
    if (submesh >= 0 && static_cast<std::size_t>(submesh) < indices_.size()) {
        return true;
    }
    engine::Log::error("Mesh batch part for submesh " + std::to_string(submesh) +
                       " dropped: the batch has " + std::to_string(indices_.size()));
    return false;
}

void MeshBatch::add(int submesh, const engine::Mesh& mesh, const glm::mat4& placement) {
    if (!validSubmesh(submesh)) {
        return;
    }
    const glm::mat3 linear(placement);
    // The inverse transpose keeps normals at right angles to surfaces stretched unevenly: with x
    // scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing. A scale of zero
    // has no inverse.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    // Taken before any vertex is pushed, as the base for this mesh's indices: after 24 earlier
    // vertices, its index 2 becomes 26.
    const auto first = static_cast<std::uint32_t>(positions_.size());
    for (std::size_t i = 0; i < mesh.positions().size(); ++i) {
        positions_.push_back(glm::vec3(placement * glm::vec4(mesh.positions()[i], 1.0f)));
        // Normals and uvs are read by position index, so the mesh needs one of each per position.
        normals_.push_back(glm::normalize(normalMatrix * mesh.normals()[i]));
        uvs_.push_back(mesh.uvs()[i]);
    }
    auto& list = indices_[static_cast<std::size_t>(submesh)];
    // All the mesh's indices go to the one list; any submesh split of its own is not kept.
    for (const std::uint32_t index : mesh.indices()) {
        list.push_back(first + index);
    }
}

void MeshBatch::addBox(int submesh, const glm::vec3& center, const glm::vec3& size) {
    if (!validSubmesh(submesh)) {
        return;
    }
    const glm::vec3 h = 0.5f * size;
    const glm::vec3 x(h.x, 0.0f, 0.0f);
    const glm::vec3 y(0.0f, h.y, 0.0f);
    const glm::vec3 z(0.0f, 0.0f, h.z);
    // The order of the half-axes decides which way a face looks: y cross z points to +x, and z
    // cross y to -x.
    addFace(submesh, center + x, y, z);
    addFace(submesh, center - x, z, y);
    addFace(submesh, center + y, z, x);
    addFace(submesh, center - y, x, z);
    addFace(submesh, center + z, x, y);
    addFace(submesh, center - z, y, x);
}

void MeshBatch::addStrip(int submesh, const glm::vec3& center, const glm::vec2& size) {
    if (!validSubmesh(submesh)) {
        return;
    }
    // The z half-axis comes first because z cross x points up.
    addFace(submesh, center, {0.0f, 0.0f, 0.5f * size.y}, {0.5f * size.x, 0.0f, 0.0f});
}

void MeshBatch::addFace(int submesh, const glm::vec3& center, const glm::vec3& u,
                        const glm::vec3& v) {
    const auto first = static_cast<std::uint32_t>(positions_.size());
    // `u` and `v` must be non-zero and not parallel, or the normal has no direction.
    const glm::vec3 normal = glm::normalize(glm::cross(u, v));
    // The corners run anticlockwise seen from the side the normal points to, and both triangles
    // below keep that winding. Faces share no vertices, so edges stay sharp and a box takes 24.
    const glm::vec3 corners[] = {center - u - v, center + u - v, center + u + v, center - u + v};
    const glm::vec2 uvs[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int corner = 0; corner < 4; ++corner) {
        positions_.push_back(corners[corner]);
        normals_.push_back(normal);
        uvs_.push_back(uvs[corner]);
    }
    auto& list = indices_[static_cast<std::size_t>(submesh)];
    list.insert(list.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

std::shared_ptr<const engine::Mesh> MeshBatch::build(std::string name) const {
    engine::Mesh::Data data;
    data.positions = positions_;
    data.normals = normals_;
    data.uvs = uvs_;
    for (const auto& list : indices_) {
        // The start has to be recorded before the list is appended. Lists of 36 and 6 indices give
        // the ranges (0, 36) and (36, 6).
        data.submeshes.push_back({static_cast<std::uint32_t>(data.indices.size()),
                                  static_cast<std::uint32_t>(list.size())});
        data.indices.insert(data.indices.end(), list.begin(), list.end());
    }
    // The arrays were copied into `data`, so the batch can take more parts and be built again.
    return std::make_shared<const engine::Mesh>(std::move(name), std::move(data));
}

}  // namespace racing
