#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

/// Draws a mesh with one material per submesh. Materials come shared from the model; the first
/// change through `material()` or `materialAt()` gives this renderer its own copy of that slot,
/// so painting one car never repaints another car of the same model.
class MeshRenderer : public Renderer {
public:
    /// Draws nothing until it has a mesh.
    MeshRenderer() : Renderer(RendererKind::Mesh) {}
    /// Draws `mesh` with the shared `material` on every submesh.
    MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<const Material> material);

    /// May be null.
    [[nodiscard]] const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    /// Replaces the mesh and drops its distant meshes, which were made for the old one.
    void setMesh(std::shared_ptr<const Mesh> mesh);

    /// A simpler mesh drawn in place of `mesh()` while the camera is at least `distance` metres
    /// from this renderer's bounds; null or empty draws nothing from there on. Its submeshes
    /// take the same material slots. A distance that is not finite and positive is refused with
    /// a log line.
    void addDistantMesh(float distance, std::shared_ptr<const Mesh> mesh);
    /// Whether any distant mesh was added since the mesh was last set.
    [[nodiscard]] bool hasDistantMeshes() const { return !distant_.empty(); }
    /// What is drawn with the camera `distance` metres from the bounds: the distant mesh of the
    /// farthest distance reached, else `mesh()`.
    [[nodiscard]] const std::shared_ptr<const Mesh>& meshAt(float distance) const;

    /// The shared materials, slot i for submesh i; a submesh past the last slot uses the last.
    [[nodiscard]] const std::vector<std::shared_ptr<const Material>>& sharedMaterials() const {
        return shared_;
    }
    /// Replaces every slot and drops this renderer's own copies.
    void setSharedMaterials(std::vector<std::shared_ptr<const Material>> materials);
    /// Slot 0's shared material, or null when there is no slot.
    [[nodiscard]] std::shared_ptr<const Material> sharedMaterial() const;
    /// Makes `material` the only slot and drops this renderer's own copies.
    void setSharedMaterial(std::shared_ptr<const Material> material);
    /// The number of material slots.
    [[nodiscard]] std::size_t materialCount() const { return shared_.size(); }

    /// This renderer's own copy of slot 0, made from the shared one on first use (and a default
    /// material in a new slot when there is none).
    Material& material();
    /// This renderer's own copy of slot `index`; nullptr with a log line past the last slot.
    Material* materialAt(std::size_t index);
    /// What slot `index` draws with: the own copy when there is one, else the shared material,
    /// else the default white. Slots past the last give the last slot's.
    [[nodiscard]] const Material& drawnMaterial(std::size_t index) const;
    /// True once slot `index` has this renderer's own copy.
    [[nodiscard]] bool hasOwnMaterial(std::size_t index) const;

    /// The mesh's bounds; a point at the origin without a mesh.
    [[nodiscard]] Bounds localBounds() const override;

private:
    [[nodiscard]] Material& ownCopy(std::size_t index);

    struct DistantMesh {
        float distance = 0.0f;
        std::shared_ptr<const Mesh> mesh;
    };

    std::shared_ptr<const Mesh> mesh_;
    std::vector<DistantMesh> distant_;  // nearest first
    std::vector<std::shared_ptr<const Material>> shared_;
    std::vector<std::unique_ptr<Material>> own_;  // parallel to shared_; null until first written
};

}  // namespace engine
