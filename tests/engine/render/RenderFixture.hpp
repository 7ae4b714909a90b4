#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderWorld.hpp"
#include "support/EngineFixture.hpp"

namespace testing_support {

/// A headless engine with a RenderWorld that gathers every frame.
class RenderFixture : public EngineFixture {
protected:
    RenderFixture() { world.setGathering(true); }

    /// An entity at `position` drawing `mesh` with the shared `material`.
    engine::MeshRenderer& meshEntity(const std::string& name,
                                     std::shared_ptr<const engine::Mesh> mesh,
                                     std::shared_ptr<const engine::Material> material,
                                     glm::vec3 position = glm::vec3(0.0f),
                                     engine::Entity* parent = nullptr) {
        engine::Entity& e = engine.createEntity(name, parent);
        e.transform().setPosition(position);
        return e.addComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    }

    engine::RenderWorld& world = engine.addModule(std::make_unique<engine::RenderWorld>(engine));
};

}  // namespace testing_support
