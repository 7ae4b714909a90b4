#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.hpp"

namespace engine {

/// Triangles to draw, shared by every renderer that shows them (hold it as
/// `std::shared_ptr<const Mesh>`). A triangle (a, b, c) faces the side towards which
/// cross(b - a, c - a) points; closed shapes face outwards. Submeshes are ranges of the index
/// list, each drawn with its own material of the renderer.
class Mesh {
public:
    /// A range of the index list drawn with one material.
    struct Submesh {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;

        friend bool operator==(const Submesh&, const Submesh&) = default;
    };

    /// What a mesh is made from: one normal and one texture coordinate per position, three
    /// indices per triangle, and the submeshes (none means a single one over every index).
    struct Data {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec2> uvs;
        std::vector<std::uint32_t> indices;
        std::vector<Submesh> submeshes;
    };

    /// A mesh of no triangles.
    explicit Mesh(std::string name);
    /// A mesh from `data`; data that does not make a mesh (lists of unequal length, indices
    /// outside the positions, a submesh outside the indices, a position that is not a number)
    /// logs a line naming the fault and makes an empty mesh.
    Mesh(std::string name, Data data);

    /// The name it was made with, for logs.
    [[nodiscard]] const std::string& name() const { return name_; }
    /// Vertex positions in the mesh's own space.
    [[nodiscard]] const std::vector<glm::vec3>& positions() const { return data_.positions; }
    /// One per position, unit length (a zero normal reads as +y).
    [[nodiscard]] const std::vector<glm::vec3>& normals() const { return data_.normals; }
    /// Texture coordinates, one per position: (0, 0) at the picture's lower left, v = 1 at its
    /// top row.
    [[nodiscard]] const std::vector<glm::vec2>& uvs() const { return data_.uvs; }
    /// Three per triangle, every one below the number of positions.
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return data_.indices; }
    /// At least one submesh unless the mesh is empty; together they need not cover every index.
    [[nodiscard]] const std::vector<Submesh>& submeshes() const { return data_.submeshes; }
    /// The box around every position, in the mesh's own space.
    [[nodiscard]] const Bounds& bounds() const { return bounds_; }
    /// The box around the positions `submesh`'s triangles use, in the mesh's own space; the
    /// whole mesh's box for a range that is not one of its submeshes.
    [[nodiscard]] const Bounds& boundsOf(const Submesh& submesh) const;
    /// Triangles over every index.
    [[nodiscard]] std::size_t triangleCount() const { return data_.indices.size() / 3; }
    /// Has no triangle to draw.
    [[nodiscard]] bool empty() const { return data_.indices.empty(); }

private:
    [[nodiscard]] static std::string fault(const Data& data);
    void computeBounds();

    std::string name_;
    Data data_;
    Bounds bounds_;
    std::vector<Bounds> submeshBounds_;  // parallel to the submeshes
};

}  // namespace engine
