/*
 * Keeps what a renderer draws: a mesh, simpler meshes for larger distances, and material slots.
 * shared_ and own_ are lists of equal length, so whatever changes the number of slots changes
 * both. Writing goes through ownCopy(), which fills own_ on the first request, and drawnMaterial()
 * looks there before it falls back to shared_ and then to the default material.
 */
#include "engine/render/MeshRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

const Material& defaultMaterial() {
    static const Material material;
    return material;
}

}  // namespace

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh,
                           std::shared_ptr<const Material> material)
    : Renderer(RendererKind::Mesh), mesh_(std::move(mesh)) {
    setSharedMaterial(std::move(material));
}

void MeshRenderer::setMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    distant_.clear();
}

void MeshRenderer::addDistantMesh(float distance, std::shared_ptr<const Mesh> mesh) {
    if (!std::isfinite(distance) || distance <= 0.0f) {
        Log::error("MeshRenderer on " + entity().path() + ": distant mesh refused at " +
                   std::to_string(distance) + " m");
        return;
    }
    // upper_bound puts a level behind others of equal distance, so of two added at 50 m meshAt(60)
    // finds the later one.
    const auto at =
        std::upper_bound(distant_.begin(), distant_.end(), distance,
                         [](float d, const DistantMesh& level) { return d < level.distance; });
    distant_.insert(at, {distance, std::move(mesh)});
}

const std::shared_ptr<const Mesh>& MeshRenderer::meshAt(float distance) const {
    const std::shared_ptr<const Mesh>* drawn = &mesh_;
    // With levels at 50 and 200, distances 50 and 199 give the first and 200 the second. The early
    // break relies on the list being sorted.
    for (const DistantMesh& level : distant_) {
        if (distance < level.distance) {
            break;
        }
        drawn = &level.mesh;
    }
    return *drawn;
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<const Material>> materials) {
    shared_ = std::move(materials);
    // Emptied before resizing, since resize() alone would keep old copies in front of the new
    // shared materials.
    own_.clear();
    own_.resize(shared_.size());
}

std::shared_ptr<const Material> MeshRenderer::sharedMaterial() const {
    return shared_.empty() ? nullptr : shared_.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<const Material> material) {
    std::vector<std::shared_ptr<const Material>> one;
    one.push_back(std::move(material));
    setSharedMaterials(std::move(one));
}

Material& MeshRenderer::material() {
    if (shared_.empty()) {
        shared_.emplace_back();
        own_.emplace_back();
    }
    return ownCopy(0);
}

Material* MeshRenderer::materialAt(std::size_t index) {
    if (index >= shared_.size()) {
        Log::error("MeshRenderer on " + entity().path() + ": material " + std::to_string(index) +
                   " asked of " + std::to_string(shared_.size()) + " slots");
        return nullptr;
    }
    return &ownCopy(index);
}

const Material& MeshRenderer::drawnMaterial(std::size_t index) const {
    if (shared_.empty()) {
        return defaultMaterial();
    }
    // With 3 slots, index 5 gives slot 2. The empty list has returned above, so size() - 1 cannot
    // wrap.
    const std::size_t slot = index < shared_.size() ? index : shared_.size() - 1;
    if (own_[slot]) {
        return *own_[slot];
    }
    return shared_[slot] ? *shared_[slot] : defaultMaterial();
}

bool MeshRenderer::hasOwnMaterial(std::size_t index) const {
    return index < own_.size() && own_[index] != nullptr;
}

Bounds MeshRenderer::localBounds() const {
    return mesh_ ? mesh_->bounds() : Bounds{};
}

// `index` must be below the number of slots; callers check it or add a slot first. The copy is
// taken once, so later changes to the shared material do not reach it.
Material& MeshRenderer::ownCopy(std::size_t index) {
    if (!own_[index]) {
        const Material& from = shared_[index] ? *shared_[index] : defaultMaterial();
        own_[index] = std::make_unique<Material>(from);
        own_[index]->setName(from.name() + " (Instance)");
    }
    return *own_[index];
}

}  // namespace engine
