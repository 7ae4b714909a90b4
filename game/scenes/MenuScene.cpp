#include "game/scenes/MenuScene.hpp"

#include <array>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "game/behaviours/RotateOld.hpp"
#include "game/boot/QuitOnEscapeOrBack.hpp"
#include "game/boot/objeSil.hpp"
#include "game/garage/CameraController.hpp"
#include "game/garage/CameraPoseOnShow.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/garage/QM_IlkAcilis.hpp"
#include "game/rewards/QM_ExpSystem.hpp"
#include "game/scenes/MenuUi.hpp"

namespace game {
namespace {

constexpr float kFloorSize = 40.0f;

// A showroom turntable under the car on show, turning slowly with its light stripes.
void buildTurntable(engine::Engine& engine, engine::Entity& garage) {
    auto& table = engine.createEntity("Turntable", &garage);
    table.transform().setPosition({0.0f, 0.02f, 0.0f});
    table.addComponent<RotateOld>();
    auto disc = std::make_shared<engine::Material>("TurntableDisc");
    disc->setColor({0.28f, 0.29f, 0.33f, 1.0f});
    auto& top = engine.createEntity("Disc", &table);
    top.transform().setEulerAngles({0.0f, 0.0f, 90.0f});  // the cylinder's axis along y
    top.addComponent<engine::MeshRenderer>(engine::MeshShapes::cylinder(3.2f, 0.04f, 48), disc);
    auto stripe = std::make_shared<engine::Material>("TurntableStripe");
    stripe->setColor({0.9f, 0.55f, 0.15f, 1.0f});
    stripe->setEmissionColor({0.9f, 0.55f, 0.15f, 1.0f});
    stripe->setEmissionStrength(0.6f);
    for (int i = 0; i < 4; ++i) {
        auto& line = engine.createEntity("Stripe", &table);
        line.transform().setLocalPosition({0.0f, 0.03f, 0.0f});
        line.transform().setEulerAngles({0.0f, 45.0f * static_cast<float>(i), 0.0f});
        line.addComponent<engine::MeshRenderer>(engine::MeshShapes::box({6.2f, 0.01f, 0.08f}),
                                                stripe);
    }
}

// A lit showroom floor that the car on show stands on, seen three-quarters from the front.
void buildGarage(engine::Engine& engine, KV_MainMenuHandler& menu) {
    auto& garage = engine.createEntity("Garage");
    auto& floor = engine.createEntity("Floor", &garage);
    floor.transform().setPosition({0.0f, -0.5f, 0.0f});
    floor.addComponent<engine::BoxCollider>().setSize({kFloorSize, 1.0f, kFloorSize});
    auto& surface = engine.createEntity("Surface", &garage);
    auto material = std::make_shared<engine::Material>("GarageFloor");
    material->setColor({0.18f, 0.19f, 0.22f, 1.0f});
    surface.addComponent<engine::MeshRenderer>(engine::MeshShapes::plane(kFloorSize, kFloorSize),
                                               material);

    auto& spot = engine.createEntity("CarSpawnLocation", &garage);
    spot.transform().setPosition({0.0f, 0.1f, 0.0f});
    // Facing the garage camera's poses, which all look at the car from ahead of it.
    spot.transform().setEulerAngles({0.0f, 13.0f, 0.0f});
    menu.carSpawnLocation = &spot;
    buildTurntable(engine, garage);

    auto& lamp = engine.createEntity("Sun", &garage);
    lamp.transform().setEulerAngles({50.0f, 30.0f, 0.0f});
    auto& light = lamp.addComponent<engine::Light>();
    light.setType(engine::Light::Type::Directional);
    light.setIntensity(1.0f);
}

// The camera rig pivots about the car on show; the camera sits behind the pivot looking at it,
// where the garage's poses put it.
void buildCameraRig(engine::Engine& engine) {
    auto& rig = engine.createEntity("CameraRig");
    rig.transform().setPosition({0.0f, 0.55f, 0.0f});
    auto& controller = rig.addComponent<CameraController>();
    controller._lerpRate = 0.08f;
    controller.deger = 2.5f;
    auto& camera = engine.createEntity("Main Camera", &rig);
    camera.setTag("MainCamera");
    camera.transform().setLocalPosition({0.0f, 0.0f, 4.57f});
    camera.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto& lens = camera.addComponent<engine::Camera>();
    lens.setClipPlanes(0.3f, 200.0f);
    // Wide enough that the close section poses still show the whole car.
    lens.setFieldOfView(75.0f);
}

// Each menu panel shows the car from its own pose (the mod shop's sections have theirs); the
// garage's panels let the player turn it.
void wireCameraPoses(KV_MainMenuHandler& menu) {
    struct Wiring {
        engine::Ref<engine::Entity> KV_MainMenuHandler::*panel;
        const char* pose;
        bool swipe;
    };
    constexpr std::array<Wiring, 9> wiring{{
        {&KV_MainMenuHandler::mainMenu, "mainmenu", true},
        {&KV_MainMenuHandler::garageMenu, "garage", true},
        {&KV_MainMenuHandler::carSelectionMenu, "garage", true},
        {&KV_MainMenuHandler::sceneSelectionMenu, "mainmenu", false},
        {&KV_MainMenuHandler::optionsMenu, "mainmenu", false},
        {&KV_MainMenuHandler::creditsMenu, "mainmenu", false},
        {&KV_MainMenuHandler::carrierMenu, "mainmenu", false},
        {&KV_MainMenuHandler::LuckyWheelMenu, "mainmenu", false},
        {&KV_MainMenuHandler::getCoinsMenu, "mainmenu", false},
    }};
    for (const Wiring& w : wiring) {
        if (engine::Entity* panel = (menu.*w.panel).get()) {
            auto& pose = panel->addComponent<CameraPoseOnShow>();
            pose.pose = w.pose;
            pose.swipe = w.swipe;
        }
    }
}

}  // namespace

void buildMenuScene(engine::Engine& engine) {
    auto& menu = engine.createEntity("MainMenu");
    menu.setTag("MainMenu");
    menu.addComponent<QuitOnEscapeOrBack>();
    // The level starts before the handler, so the first car shown compares against it.
    auto& levels = menu.addComponent<QM_ExpSystem>();
    auto& handler = menu.addComponent<KV_MainMenuHandler>();
    // Last on the object: it starts after the handler has shown the car that gets the nitrous.
    menu.addComponent<QM_IlkAcilis>();
    // Shown only here: an object hider that keeps its object in the main menu.
    engine.createEntity("MenuOnly", &menu).addComponent<objeSil>().mainmenuSorgu = true;
    buildGarage(engine, handler);
    buildCameraRig(engine);
    buildMenuUi(engine, handler, levels);
    wireCameraPoses(handler);
}

}  // namespace game
