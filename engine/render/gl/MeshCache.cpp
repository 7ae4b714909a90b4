/*
 * Turns a mesh into GPU buffers the first time it is asked for and returns the same copy
 * afterwards. Each request stamps the entry with the frame counter, which the end-of-frame sweep
 * advances and compares with the stamps to pick what to drop.
 */
#include "engine/render/gl/MeshCache.hpp"

#include <vector>

namespace engine::gl {

const MeshCache::GpuMesh* MeshCache::meshFor(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->empty()) {
        return nullptr;
    }
    auto [it, added] = entries_.try_emplace(mesh.get());
    Entry& entry = it->second;
    if (added) {
        entry.mesh = mesh;
        upload(*mesh, entry.gpu);
    }
    entry.lastUsed = frame_;
    // Map nodes stay put on rehash, so this pointer holds until `endFrame` erases the entry.
    return &entry.gpu;
}

void MeshCache::endFrame() {
    ++frame_;
    // A copy last used in frame 10 survives while the counter is at most 310 and goes at 311.
    std::erase_if(entries_,
                  [this](const auto& item) { return frame_ - item.second.lastUsed > kKeepFrames; });
}

void MeshCache::upload(const Mesh& mesh, GpuMesh& gpu) {
    constexpr std::size_t kFloatsPerVertex = 8;
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions().size() * kFloatsPerVertex);
    for (std::size_t i = 0; i < mesh.positions().size(); ++i) {
        const glm::vec3& p = mesh.positions()[i];
        // Normals and texture coordinates must be at least as many as positions.
        const glm::vec3& n = mesh.normals()[i];
        const glm::vec2& uv = mesh.uvs()[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    gpu.vertexArray = makeVertexArray();
    gpu.vertices = makeBuffer();
    gpu.indices = makeBuffer();
    glBindVertexArray(gpu.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    // The bound vertex array records this binding, so it must be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    // With four-byte floats a vertex takes 32 bytes: position at 0, normal at 12, texture
    // coordinate at 24.
    const auto stride = static_cast<GLsizei>(kFloatsPerVertex * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
}

}  // namespace engine::gl
