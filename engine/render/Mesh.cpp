/*
 * Turns lists of vertices and indices into a checked, measured mesh. The constructor asks fault()
 * first and takes the data over only when the answer is empty, so the later steps may index the
 * lists without tests of their own. It then fills in a missing submesh, brings normals to unit
 * length and calls computeBounds(), whose boxes boundsOf() finds by the submesh's place in the
 * list.
 */
#include "engine/render/Mesh.hpp"

#include <cmath>
#include <utility>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)) {}

Mesh::Mesh(std::string name, Data data) : name_(std::move(name)) {
    if (const std::string problem = fault(data); !problem.empty()) {
        Log::error("Mesh " + name_ + ": " + problem + "; the mesh is left empty");
        return;
    }
    data_ = std::move(data);
    // Must come before computeBounds(), which walks the submeshes. 36 indices without submeshes
    // become the single range {0, 36}.
    if (data_.submeshes.empty() && !data_.indices.empty()) {
        data_.submeshes.push_back({0, static_cast<std::uint32_t>(data_.indices.size())});
    }
    for (glm::vec3& n : data_.normals) {
        const float length = glm::length(n);
        // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A NaN component or a length that
        // overflows fails the test and gives +y instead of a spoilt normal.
        n = length > 0.0f && std::isfinite(length) ? n / length : glm::vec3(0, 1, 0);
    }
    computeBounds();
}

std::string Mesh::fault(const Data& data) {
    const std::size_t vertices = data.positions.size();
    if (data.normals.size() != vertices || data.uvs.size() != vertices) {
        return std::to_string(vertices) + " positions with " + std::to_string(data.normals.size()) +
               " normals and " + std::to_string(data.uvs.size()) + " texture coordinates";
    }
    if (data.indices.size() % 3 != 0) {
        return std::to_string(data.indices.size()) + " indices do not make whole triangles";
    }
    for (std::uint32_t index : data.indices) {
        if (index >= vertices) {
            return "index " + std::to_string(index) + " is past the " + std::to_string(vertices) +
                   " positions";
        }
    }
    for (const glm::vec3& p : data.positions) {
        if (!finite(p)) {
            return "a position is not a number";
        }
    }
    for (const Submesh& s : data.submeshes) {
        // Summed in 64 bits: in 32 bits 4294967295 + 3 would wrap to 2 and pass the end test.
        const std::uint64_t end = std::uint64_t{s.firstIndex} + s.indexCount;
        if (end > data.indices.size() || s.firstIndex % 3 != 0 || s.indexCount % 3 != 0) {
            return "submesh " + std::to_string(s.firstIndex) + "+" + std::to_string(s.indexCount) +
                   " is not whole triangles of the " + std::to_string(data.indices.size()) +
                   " indices";
        }
    }
    return {};
}

const Bounds& Mesh::boundsOf(const Submesh& submesh) const {
    for (std::size_t i = 0; i < data_.submeshes.size(); ++i) {
        // Compared by value; equal submeshes cover the same range, so the first match has the
        // right box.
        if (data_.submeshes[i] == submesh) {
            return submeshBounds_[i];
        }
    }
    return bounds_;
}

void Mesh::computeBounds() {
    if (data_.positions.empty()) {
        return;
    }
    glm::vec3 low = data_.positions.front();
    glm::vec3 high = low;
    for (const glm::vec3& p : data_.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    bounds_ = Bounds::fromMinMax(low, high);
    // One mesh may hold parts far apart, as the trees and the buildings of a stretch of
    // roadside: each part's own box tells what it is near.
    for (const Submesh& submesh : data_.submeshes) {
        // An empty range may start at the very end of the index list, where reading its first
        // index would run past it. It still takes an entry, so later boxes keep their submesh's
        // place.
        if (submesh.indexCount == 0) {
            submeshBounds_.push_back(bounds_);
            continue;
        }
        glm::vec3 partLow = data_.positions[data_.indices[submesh.firstIndex]];
        glm::vec3 partHigh = partLow;
        for (std::uint32_t i = submesh.firstIndex; i < submesh.firstIndex + submesh.indexCount;
             ++i) {
            partLow = glm::min(partLow, data_.positions[data_.indices[i]]);
            partHigh = glm::max(partHigh, data_.positions[data_.indices[i]]);
        }
        submeshBounds_.push_back(Bounds::fromMinMax(partLow, partHigh));
    }
}

}  // namespace engine
