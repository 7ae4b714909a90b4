/*
 * Makes the explosion in code, from an unlit glowing sphere and a point light, and registers its
 * builder as a prefab under the key held by KV_VantorroProperties.
 */
#include "game/scenes/EffectPrefabs.hpp"

#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "game/scenes/Explosion.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace game {
namespace {

engine::Entity& buildExplosion(engine::Engine& engine) {
    auto& root = engine.createEntity("Explosion");
    auto fire = std::make_shared<engine::Material>("Fireball");
    fire->setColor({1.0f, 0.45f, 0.05f, 0.9f});
    fire->setEmissionColor({1.0f, 0.6f, 0.1f, 1.0f});
    fire->setEmissionStrength(3.0f);
    fire->setUnlit(true);
    root.addComponent<engine::MeshRenderer>(engine::MeshShapes::sphere(1.0f, 12, 8), fire);
    // No intensity is set here: Explosion::update sets it on each frame.
    auto& light = engine.createEntity("Glow", &root).addComponent<engine::Light>();
    light.setType(engine::Light::Type::Point);
    light.setColor({1.0f, 0.55f, 0.2f, 1.0f});
    light.setRange(40.0f);
    // Without this link the fireball would still grow and vanish, but the light would not fade.
    root.addComponent<Explosion>().glow = &light;
    return root;
}

}  // namespace

void registerEffectPrefabs(engine::Engine& engine) {
    // Registers the function itself, not a finished entity.
    engine.prefabs().add(racing::KV_VantorroProperties::Instance().explosionEffect, buildExplosion);
}

}  // namespace game
