/*
 * Keeps lists of enabled renderers, lights and settings and turns them into one RenderFrame.
 * Components enter and leave through add and remove as they are enabled and disabled, or enter
 * through adopt if they were enabled before this module was built. The render hook gathers only
 * while gathering is on, and a gather refills the frame's lists from scratch, leaving out what is
 * hidden or being destroyed. The lists hold plain pointers and own nothing, so a component has to
 * be removed before it dies.
 */
#include "engine/render/RenderWorld.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/TextMesh.hpp"

namespace engine {
namespace {

/// Below this the scene would be a blur of a few pixels.
constexpr float kMinSceneScale = 0.25f;

// A component waiting to be destroyed can still be listed here, so both it and its entity are
// checked for a pending destroy.
bool inScene(const Behaviour& b) {
    return b.isActiveAndEnabled() && !b.pendingDestroy() && !b.entity().pendingDestroy();
}

/// How far `point` lies outside `box`; 0 inside it.
float distanceTo(const Bounds& box, const glm::vec3& point) {
    // Works per axis, with axes inside the box counting as 0: for a box at the origin with extents
    // (1, 1, 1), the point (4, 0, 5) gives (3, 0, 4), a distance of 5.
    const glm::vec3 outside = glm::max(glm::abs(point - box.center()) - box.extents(), 0.0f);
    return glm::length(outside);
}

}  // namespace

template <class T>
void RenderWorld::adopt() {
    for (T* component : engine_.findObjectsOfType<T>()) {
        if (component->isActiveAndEnabled()) {
            // The component's onDisable removes it only when this pointer is set; left null, it
            // would stay listed after being disabled.
            component->world_ = this;
            add(*component);
        }
    }
}

RenderWorld::RenderWorld(Engine& engine) : engine_(engine) {
    adopt<Renderer>();
    adopt<Light>();
    adopt<RenderSettings>();
}

void RenderWorld::setGathering(bool gathering) {
    gathering_ = gathering;
    if (!gathering_) {
        // Also lets go of the frame's shares in its meshes and of its pointers to components.
        frame_ = RenderFrame{};
    }
}

void RenderWorld::render(Engine& /*engine*/) {
    if (gathering_) {
        gather();
    }
}

const RenderFrame& RenderWorld::gather() {
    frame_.stats = {};
    // The camera comes before the meshes, which choose their distant level by its position. The
    // stats are cleared first because gatherMeshes adds to the triangle count.
    gatherCamera();
    gatherMeshes();
    gatherTexts();
    gatherLights();
    gatherEnvironment();
    frame_.quality = quality_;
    frame_.stats.drawCount = frame_.meshes.size() + frame_.texts.size();
    return frame_;
}

const RenderSettings* RenderWorld::settings() const {
    // Components are appended as they are enabled, so the first one that passes is the earliest
    // enabled.
    for (const RenderSettings* s : settings_) {
        if (inScene(*s)) {
            return s;
        }
    }
    return nullptr;
}

void RenderWorld::setQuality(const RenderQuality& quality) {
    quality_ = quality;
    // std::clamp would let a NaN through, so a scale that is not finite becomes 1 first. After
    // that 0.1 is raised to 0.25 and a lamp budget of 12 is cut to 8.
    const float scale = std::isfinite(quality.sceneScale) ? quality.sceneScale : 1.0f;
    quality_.sceneScale = std::clamp(scale, kMinSceneScale, 1.0f);
    quality_.lampBudget = std::clamp(quality.lampBudget, 0, RenderQuality::kMaxLamps);
    quality_.weatherParticles = std::max(quality.weatherParticles, 0);
}

void RenderWorld::add(Renderer& renderer) {
    // Renderers of other kinds, such as trails and particles, match neither cast and go unlisted.
    if (auto* mesh = dynamic_cast<MeshRenderer*>(&renderer)) {
        meshRenderers_.push_back(mesh);
    } else if (auto* text = dynamic_cast<TextMesh*>(&renderer)) {
        textMeshes_.push_back(text);
    }
}

void RenderWorld::remove(const Renderer& renderer) {
    // The renderer's kind need not be known: erasing from a list that does not hold it changes
    // nothing.
    std::erase(meshRenderers_, &renderer);
    std::erase(textMeshes_, &renderer);
}

void RenderWorld::add(Light& light) {
    lights_.push_back(&light);
}

void RenderWorld::remove(const Light& light) {
    std::erase(lights_, &light);
}

void RenderWorld::add(RenderSettings& settings) {
    settings_.push_back(&settings);
}

void RenderWorld::remove(const RenderSettings& settings) {
    std::erase(settings_, &settings);
}

void RenderWorld::gatherMeshes() {
    frame_.meshes.clear();
    // Without a camera there is no distance to go by, and every renderer draws its full mesh.
    const bool byDistance = frame_.camera != nullptr;
    const glm::vec3 eye = byDistance ? frame_.camera->transform().position() : glm::vec3(0.0f);
    for (const MeshRenderer* r : meshRenderers_) {
        if (!r->mesh() || !r->visible()) {
            continue;
        }
        const glm::mat4 localToWorld = r->transform().localToWorld();
        // The distance is to the full mesh's box, whichever level is drawn, so a level keeps
        // the same switch points however much simpler it is.
        const std::shared_ptr<const Mesh>& mesh =
            r->hasDistantMeshes() && byDistance
                ? r->meshAt(distanceTo(r->localBounds().transformed(localToWorld), eye))
                : r->mesh();
        // The check above covered only the full mesh; the level picked by distance may itself be
        // missing or empty.
        if (!mesh || mesh->empty()) {
            continue;
        }
        const auto& submeshes = mesh->submeshes();
        for (std::size_t i = 0; i < submeshes.size(); ++i) {
            // One draw per submesh, each sharing ownership of the mesh, while the renderer and
            // material are only pointed to.
            frame_.meshes.push_back({r, mesh, submeshes[i], &r->drawnMaterial(i), localToWorld,
                                     r->castShadows(), r->litByLamps()});
            frame_.stats.triangleCount += submeshes[i].indexCount / 3;
        }
    }
    // Sorting by address groups equal materials and meshes but gives the groups no meaningful
    // order. std::less is used because a plain < between unrelated pointers has no guaranteed
    // order.
    std::stable_sort(frame_.meshes.begin(), frame_.meshes.end(),
                     [](const RenderFrame::MeshDraw& a, const RenderFrame::MeshDraw& b) {
                         const std::less<const void*> before;
                         if (a.material != b.material) {
                             return before(a.material, b.material);
                         }
                         return before(a.mesh.get(), b.mesh.get());
                     });
}

void RenderWorld::gatherTexts() {
    frame_.texts.clear();
    for (const TextMesh* t : textMeshes_) {
        if (t->visible() && !t->text().empty()) {
            frame_.texts.push_back({t, t->transform().localToWorld()});
        }
    }
}

void RenderWorld::gatherLights() {
    frame_.lights.clear();
    for (const Light* light : lights_) {
        if (inScene(*light)) {
            const Transform& pose = light->transform();
            frame_.lights.push_back({light, pose.position(), pose.forward()});
        }
    }
}

void RenderWorld::gatherCamera() {
    frame_.camera = Camera::main(engine_);
    frame_.view = frame_.camera ? frame_.camera->viewMatrix() : glm::mat4(1.0f);
}

void RenderWorld::gatherEnvironment() {
    const RenderSettings* s = settings();
    frame_.environment = s ? s->environment() : Environment{};
    const Light* sun = s ? s->sun() : nullptr;
    // The settings can still refer to a sun that is switched off or being destroyed, which must
    // not reach the backend.
    frame_.sun = sun && inScene(*sun) ? sun : nullptr;
}

}  // namespace engine
