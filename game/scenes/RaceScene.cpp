/*
 * Turns one row of the scene layout table into a playable race. The world comes first, with its
 * light, weather, road, traffic and hills, then the camera, then the Race entity whose handler
 * holds the race's settings. The interface is built against that handler, and a bridge added last
 * ties handler, camera and score display together. These parts share raw pointers to each other's
 * components, so each has to exist before the step that wires it.
 */
#include "game/scenes/RaceScene.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneLoad.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Environment.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "engine/render/RenderSettings.hpp"
#include "game/behaviours/rotSabitle.hpp"
#include "game/boot/QuitOnEscapeOrBack.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/race/FreeRide.hpp"
#include "game/race/GamePlayRaceStatus.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/RaceTemplateBridge.hpp"
#include "game/scenes/RaceSceneLayout.hpp"
#include "game/scenes/RaceUi.hpp"
#include "game/scenes/cars/CarBuilder.hpp"
#include "game/scenes/cars/CarDesign.hpp"
#include "game/settings/SettingsListener.hpp"
#include "platform/vehicle/VehicleTouchControls.hpp"
#include "template/assets/KV_PlayerCars.hpp"
#include "template/camera/KV_CarCamera.hpp"
#include "template/road/KV_RoadPooling.hpp"
#include "template/traffic/KV_TrafficPooling.hpp"
#include "template/traffic/TrafficCarBuilder.hpp"

namespace game {
namespace {

// Day returns the engine's default environment untouched, so a change to those defaults shows in
// the day scenes. The other looks override the sky, ambient and fog, and end their fog at 320 to
// 380, well inside the camera's far plane of 800.
engine::Environment environmentFor(DayOrNight look) {
    engine::Environment e;
    switch (look) {
        case DayOrNight::Day:
            break;
        case DayOrNight::Night:
            e.look = engine::Environment::Look::Night;
            e.ambientColor = {0.08f, 0.09f, 0.14f, 1.0f};
            e.skyTopColor = {0.01f, 0.02f, 0.06f, 1.0f};
            e.skyHorizonColor = {0.06f, 0.08f, 0.16f, 1.0f};
            e.fogColor = {0.04f, 0.05f, 0.09f, 1.0f};
            e.fogStart = 60.0f;
            e.fogEnd = 380.0f;
            break;
        case DayOrNight::Rainy:
            e.look = engine::Environment::Look::Rain;
            e.ambientColor = {0.3f, 0.32f, 0.36f, 1.0f};
            e.skyTopColor = {0.32f, 0.35f, 0.4f, 1.0f};
            e.skyHorizonColor = {0.52f, 0.55f, 0.6f, 1.0f};
            e.fogColor = {0.5f, 0.53f, 0.57f, 1.0f};
            e.fogStart = 40.0f;
            e.fogEnd = 320.0f;
            break;
        case DayOrNight::Snowy:
            e.look = engine::Environment::Look::Snow;
            e.ambientColor = {0.6f, 0.63f, 0.7f, 1.0f};
            e.skyTopColor = {0.62f, 0.68f, 0.78f, 1.0f};
            e.skyHorizonColor = {0.86f, 0.88f, 0.92f, 1.0f};
            e.fogColor = {0.85f, 0.87f, 0.9f, 1.0f};
            e.fogStart = 50.0f;
            e.fogEnd = 350.0f;
            break;
    }
    return e;
}

// By day the hills take the verges' colour, paled by the haze of the distance.
engine::Color hazed(const engine::Color& ground) {
    constexpr engine::Color kHaze{0.45f, 0.55f, 0.5f, 1.0f};
    // An even mix of ground and haze: dry grass {0.42, 0.45, 0.22} becomes {0.435, 0.5, 0.36}.
    return {0.5f * (ground.r + kHaze.r), 0.5f * (ground.g + kHaze.g), 0.5f * (ground.b + kHaze.b),
            1.0f};
}

// Distant hills that stay on the horizon however far the race goes.
void buildHorizon(engine::Engine& engine, engine::Entity& world, const RaceSceneLayout& layout) {
    const DayOrNight look = layout.dayOrNight;
    auto& horizon = engine.createEntity("Horizon", &world);
    horizon.addComponent<rotSabitle>();
    auto material = std::make_shared<engine::Material>("Hills");
    const bool snowy = look == DayOrNight::Snowy;
    const bool dark = look == DayOrNight::Night;
    // Snow and night have fixed colours because the verge colour would look wrong under them. Rain
    // falls through to the hazed ground just as day does.
    material->setColor(snowy  ? engine::Color{0.9f, 0.92f, 0.95f, 1.0f}
                       : dark ? engine::Color{0.05f, 0.06f, 0.1f, 1.0f}
                              : hazed(layout.groundColor));
    // Half of each width is the sphere's radius, so neighbours overlap and the skyline has no
    // gaps: the first hill spans x -230 to -90, the second -150 to 70, the third 10 to 130 and the
    // last 100 to 280. Keep that overlap when changing either array.
    const float widths[] = {140.0f, 220.0f, 120.0f, 180.0f};
    const float offsets[] = {-160.0f, -40.0f, 70.0f, 190.0f};
    for (int i = 0; i < 4; ++i) {
        auto& hill = engine.createEntity("Hill", &horizon);
        hill.transform().setLocalPosition(
            {offsets[i], 10.0f + 6.0f * static_cast<float>(i % 2), 250.0f});
        // Hills this far stand beyond any lamp's reach, though their bounds touch the beams of
        // traffic far down the road.
        hill.addComponent<engine::MeshRenderer>(engine::MeshShapes::sphere(widths[i] * 0.5f, 10, 6),
                                                material)
            .setLitByLamps(false);
    }
}

// Called for the road itself and again for the spawn point, so both work from the same lanes. The
// settings are returned as the layout gives them; validated() is left to the caller.
racing::RoadSettings roadFor(const RaceSceneLayout& layout) {
    racing::RoadSettings road;
    road.laneCount = layout.laneCount;
    road.laneWidth = layout.laneWidth;
    road.treeChance = layout.treeChance;
    road.buildingChance = layout.buildingChance;
    road.groundColor = layout.groundColor;
    return road;
}

/// The scene's own traffic, or a free ride's at the density the player chose.
int trafficCarCount(const engine::Engine& engine, const RaceSceneLayout& layout) {
    if (!freeRideChosen(engine)) {
        return layout.trafficCars;
    }
    const TrafficDensity density = storedTrafficDensity(engine);
    const int cars = freeRideTrafficCars(layout.trafficCars, density);
    // The density value is the index into the name table, so the enum and the names must keep the
    // same order.
    engine::Log::info(std::string("Free ride in ") + layout.name + " with " +
                      kTrafficDensityNames[static_cast<std::size_t>(density)] +
                      " traffic: " + std::to_string(cars) + " cars");
    return cars;
}

void buildWorld(engine::Engine& engine, const RaceSceneLayout& layout) {
    const racing::RoadSettings road = roadFor(layout);
    auto& world = engine.createEntity("World");
    auto& sun = engine.createEntity("Sun", &world);
    sun.transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    auto& light = sun.addComponent<engine::Light>();
    light.setType(engine::Light::Type::Directional);
    const bool dark = layout.dayOrNight == DayOrNight::Night;
    // Night keeps a faint sun of 0.15, enough to model shapes without competing with the lamps.
    light.setIntensity(dark ? 0.15f : 1.0f);
    auto& settings = world.addComponent<engine::RenderSettings>();
    settings.setEnvironment(environmentFor(layout.dayOrNight));
    // The settings receive a pointer to the light, which hangs under the same World entity, so
    // neither should be moved out of it alone.
    settings.setSun(&light);

    engine.createEntity("KV_RoadPooling", &world).addComponent<racing::KV_RoadPooling>(road);
    racing::TrafficSettings traffic;
    // Only the number of cars depends on the free ride choice; speeds, mix and headlights come
    // from the layout either way.
    traffic.carCount = trafficCarCount(engine, layout);
    traffic.slowLaneSpeed = layout.slowTraffic;
    traffic.fastLaneSpeed = layout.fastTraffic;
    traffic.mix = layout.trafficMix;
    traffic.headlights = drivesWithHeadlights(layout.dayOrNight);
    engine.createEntity("KV_TrafficPooling", &world)
        .addComponent<racing::KV_TrafficPooling>(traffic);
    buildHorizon(engine, world, layout);
}

engine::Entity& buildFinish(engine::Engine& engine, const RaceSceneLayout& layout) {
    auto& finish = engine.createEntity("Finish");
    finish.transform().setPosition({0.0f, KV_GamePlayHandler::kFinishHeight, layout.finishZ});
    auto& trigger = finish.addComponent<engine::BoxCollider>();
    // At 24 wide the trigger exceeds the lanes of the widest layout, 5 x 3.8 = 19. It is a trigger
    // so that a car passes through it instead of hitting it.
    trigger.setSize({24.0f, 12.0f, 2.0f});
    trigger.setTrigger(true);
    return finish;
}

racing::KV_CarCamera& buildCamera(engine::Engine& engine) {
    auto& camera = engine.createEntity("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.0f, 3.0f, -6.0f});
    auto& view = camera.addComponent<engine::Camera>();
    view.setClipPlanes(0.3f, 800.0f);
    auto& follow = camera.addComponent<racing::KV_CarCamera>();
    // The callback looks the follow camera up on its entity and uses it unchecked, so that
    // component has to be added before the listener and stay there.
    camera.addComponent<SettingsListener>([](engine::Entity& e, const Settings& s) {
        e.getComponent<racing::KV_CarCamera>()->setReducedMotion(s.reducedCameraMotion);
    });
    return follow;
}

/// The model of the car the race will spawn; a stored index outside the catalogue is the race's
/// to report, so nothing is prepared for it.
void prepareSelectedCar(engine::Engine& engine) {
    const int index = profileOf(engine).getInt(keys::kSelectedPlayerCarIndex);
    // Two lookups can come back null, the catalogue entry and then the design of its car. Either
    // one skips the preparation without an error.
    const auto* car = racing::KV_PlayerCars::Instance().carAt(index);
    if (const CarDesign* spec = car ? CarDesign::find(car->playerCar) : nullptr) {
        CarBuilder::prepare(*spec);
    }
}

}  // namespace

void prepareRaceScene(engine::Engine& engine, engine::SceneLoad& load) {
    // The step keeps a reference to the engine and runs later, so the engine must outlive the
    // load.
    load.addStep([&engine] { prepareSelectedCar(engine); });
    load.addStep([] { racing::TrafficCarBuilder::prepare(); });
}

// An index outside the race scenes still gets a name, that of the nearest scene, since the layout
// lookup clamps it. The text is a literal, so the pointer stays valid.
const char* raceSceneName(int buildIndex) {
    return raceSceneLayout(buildIndex).name;
}

void buildRaceScene(engine::Engine& engine, int buildIndex) {
    const RaceSceneLayout& layout = raceSceneLayout(buildIndex);
    buildWorld(engine, layout);
    racing::KV_CarCamera& camera = buildCamera(engine);

    auto& race = engine.createEntity("Race");
    race.addComponent<QuitOnEscapeOrBack>();
    auto& controller = race.addComponent<KV_GamePlayHandler>();
    controller.dayOrNight = layout.dayOrNight;
    controller.minimumSpeed = layout.minimumSpeed;
    race.addComponent<GamePlayRaceStatus>().controller = &controller;
    auto& spawn = engine.createEntity("KV_Spawn Location");
    // The start lane is read from validated settings, so a lane count or width corrected there
    // also moves the spawn point. The car starts 0.6 above the ground at z 0, with the finish
    // ahead at the layout's finishZ.
    spawn.transform().setPosition({roadFor(layout).validated().startLaneCenter(), 0.6f, 0.0f});
    controller.spawnLocation = &spawn;
    controller.Finish = &buildFinish(engine, layout);

    // The interface stores its canvases and title in the handler and binds buttons to it, so the
    // handler has to exist by now.
    const RaceUi ui = buildRaceUi(engine, controller);
    platform::vehicle::VehicleTouchControls::create(engine);
    // Comes after the interface because it needs the score display that buildRaceUi returns.
    auto& bridge = race.addComponent<RaceTemplateBridge>();
    bridge.controller = &controller;
    bridge.camera = &camera;
    bridge.scores = ui.scores;
}

}  // namespace game
