/*
 * Builds the siren model from code and offers it to the prefab registry, with build as the
 * factory. Each siren is a root with two child bars, and a bar's one colour drives its glass, its
 * glow and its point light.
 */
#include "game/garage/SirenLights.hpp"

#include <memory>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace game {
namespace {

struct Bar {
    const char* name;
    float x;
    engine::Color color;
};

// Makes a fresh material on each call, since the two bars differ in colour.
std::shared_ptr<const engine::Material> glowing(const Bar& bar) {
    auto material = std::make_shared<engine::Material>(std::string(bar.name) + " Glass");
    material->setColor(bar.color);
    material->setEmissionColor(bar.color);
    material->setEmissionStrength(2.0f);
    return material;
}

}  // namespace

void SirenLights::registerPrefab(engine::Engine& engine) {
    const std::string& name = racing::KV_VantorroProperties::Instance().attachableSiren;
    // An existing prefab of that name is kept, which also makes a repeated call do nothing.
    if (!engine.prefabs().has(name)) {
        engine.prefabs().add(name, &SirenLights::build);
    }
}

engine::Entity& SirenLights::build(engine::Engine& engine) {
    // Made on the first build and shared by the bars of every later siren.
    static const auto barMesh = engine::MeshShapes::box({0.22f, 0.06f, 0.08f});
    static const Bar bars[] = {{"Siren Red", -0.25f, {1.0f, 0.05f, 0.05f, 1.0f}},
                               {"Siren Blue", 0.25f, {0.1f, 0.3f, 1.0f, 1.0f}}};
    auto& root = engine.createEntity("Siren-Lights");
    for (const Bar& bar : bars) {
        auto& part = engine.createEntity(bar.name, &root);
        // The centres sit 0.5 apart, at -0.25 and 0.25 about the root.
        part.transform().setLocalPosition({bar.x, 0.0f, 0.0f});
        part.addComponent<engine::MeshRenderer>(barMesh, glowing(bar));
        auto& lamp = part.addComponent<engine::Light>();
        lamp.setType(engine::Light::Type::Point);
        lamp.setColor(bar.color);
        lamp.setRange(6.0f);
        lamp.setIntensity(2.0f);
    }
    return root;
}

}  // namespace game
