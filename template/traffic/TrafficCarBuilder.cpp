/*
 * Assembles traffic cars from a table of side outlines. An index picks a shape through the cycle
 * of the chosen mix, and the outline yields the meshes, the collider size and the footprint that
 * the pool uses for its overlap test. Meshes and materials sit in function-local statics, made on
 * first use and shared by all cars, so building another car adds entities and components but no
 * new geometry. In build() the car's layer has to be set before the wheels and lights are added,
 * because those copy it from the car.
 */
#include "template/traffic/TrafficCarBuilder.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "template/models/Materials.hpp"
#include "template/models/MeshBatch.hpp"
#include "template/traffic/KV_TrafficCar.hpp"

namespace racing {

namespace {

/// One body shape: side outlines as (z, y) points, from the rear bottom round the car.
struct BodyShape {
    const char* name;
    float width;
    float wheelRadius;
    float wheelBase;
    // The first three points have a fixed meaning: rear bottom, front bottom, then the top of the
    // upright front, from which makeParts() takes the lamp height. The outline should reach
    // equally far to both sides of z = 0, since the collider and the headlight beam are placed as
    // if the origin were at mid-length.
    std::vector<glm::vec2> body;
    std::vector<glm::vec2> windows;
};

[[nodiscard]] const std::vector<BodyShape>& bodyShapes() {
    // The position in this list is the shape's number in shapeCycle(), so inserting or reordering
    // entries means changing the cycles too.
    static const std::vector<BodyShape> shapes = {
        {"Saloon",
         1.8f,
         0.33f,
         2.7f,
         {{-2.3f, 0.3f},
          {2.3f, 0.3f},
          {2.3f, 0.7f},
          {2.1f, 0.88f},
          {1.0f, 0.95f},
          {0.4f, 1.42f},
          {-0.9f, 1.45f},
          {-1.7f, 1.0f},
          {-2.3f, 0.95f}},
         {{0.95f, 1.0f}, {0.42f, 1.37f}, {-0.88f, 1.4f}, {-1.6f, 1.02f}}},
        {"Hatchback",
         1.75f,
         0.32f,
         2.5f,
         {{-2.0f, 0.3f},
          {2.0f, 0.3f},
          {2.0f, 0.7f},
          {1.8f, 0.9f},
          {0.8f, 1.0f},
          {0.2f, 1.48f},
          {-1.7f, 1.5f},
          {-2.0f, 1.1f}},
         {{0.75f, 1.05f}, {0.22f, 1.43f}, {-1.6f, 1.45f}, {-1.85f, 1.12f}}},
        {"Van",
         2.0f,
         0.36f,
         3.2f,
         {{-2.6f, 0.32f}, {2.6f, 0.32f}, {2.6f, 0.9f}, {2.3f, 1.2f}, {1.5f, 2.2f}, {-2.6f, 2.3f}},
         {{2.2f, 1.25f}, {1.45f, 2.05f}, {0.6f, 2.1f}, {0.6f, 1.3f}}},
        {"Pickup",
         1.95f,
         0.38f,
         3.3f,
         {{-2.65f, 0.35f},
          {2.65f, 0.35f},
          {2.65f, 0.95f},
          {2.4f, 1.15f},
          {1.2f, 1.2f},
          {0.7f, 1.8f},
          {-0.6f, 1.8f},
          {-0.7f, 1.2f},
          {-2.65f, 1.2f}},
         {{1.15f, 1.25f}, {0.68f, 1.74f}, {-0.55f, 1.74f}, {-0.62f, 1.25f}}},
        {"Box Truck",
         2.5f,
         0.5f,
         4.8f,
         {{-4.0f, 0.5f},
          {4.0f, 0.5f},
          {4.0f, 2.1f},
          {3.8f, 2.7f},
          {2.6f, 2.7f},
          {2.6f, 3.4f},
          {-4.0f, 3.4f}},
         {{3.95f, 1.7f}, {3.75f, 2.55f}, {2.7f, 2.55f}, {2.7f, 1.7f}}},
    };
    return shapes;
}

// The shapes of the pool cars in turn, by mix: saloons (0) and hatchbacks (1) are the common
// cars, vans (2), pickups (3) and box trucks (4) come now and then, or often on freight routes.
[[nodiscard]] const std::vector<int>& shapeCycle(TrafficMix mix) {
    // Repeated numbers set the proportions: two saloons, two hatchbacks and one of each other
    // shape in every seven cars. Index 9 wraps to entry 2, a saloon. A pool smaller than the cycle
    // gets only its beginning, so four mixed cars include no pickup or truck.
    static const std::vector<int> mixed = {0, 1, 0, 2, 1, 3, 4};
    static const std::vector<int> town = {0, 1, 1, 0, 1, 2};
    static const std::vector<int> freight = {4, 3, 0, 4, 2, 3, 1};
    switch (mix) {
        case TrafficMix::Town:
            return town;
        case TrafficMix::Freight:
            return freight;
        case TrafficMix::Mixed:
            break;
    }
    return mixed;
}

[[nodiscard]] const std::vector<engine::Color>& paints() {
    // The length must not be a multiple of three, because build() steps through the list by three.
    // With eight colours, indices 0 to 7 take 0, 3, 6, 1, 4, 7, 2 and 5, so all are used before
    // one repeats; nine would leave only three in use.
    static const std::vector<engine::Color> colors = {
        {0.75f, 0.1f, 0.08f, 1.0f},  {0.92f, 0.92f, 0.9f, 1.0f},  {0.1f, 0.22f, 0.55f, 1.0f},
        {0.12f, 0.12f, 0.13f, 1.0f}, {0.6f, 0.62f, 0.64f, 1.0f},  {0.9f, 0.68f, 0.1f, 1.0f},
        {0.15f, 0.4f, 0.2f, 1.0f},   {0.45f, 0.25f, 0.55f, 1.0f},
    };
    return colors;
}

/// The parts every car of a shape shares, made once.
struct SharedParts {
    std::shared_ptr<const engine::Mesh> body;
    std::shared_ptr<const engine::Mesh> windows;
    std::shared_ptr<const engine::Mesh> lamps;
    float height = 0.0f;
    float length = 0.0f;
};

[[nodiscard]] SharedParts makeParts(const BodyShape& shape) {
    SharedParts parts;
    float front = 0.0f;
    float rear = 0.0f;
    for (const glm::vec2& point : shape.body) {
        // Height is measured from y = 0, the ground, and not from the underside of the body. The
        // saloon comes out 1.45 m high and, from -2.3 to 2.3, 4.6 m long.
        parts.height = std::max(parts.height, point.y);
        front = std::max(front, point.x);
        rear = std::min(rear, point.x);
    }
    parts.length = front - rear;
    parts.body = engine::MeshShapes::extrudedProfile(std::string(shape.name) + " Body", shape.body,
                                                     shape.width);
    // A little wider than the body, so the glass shows on both flanks.
    parts.windows = engine::MeshShapes::extrudedProfile(std::string(shape.name) + " Windows",
                                                        shape.windows, shape.width + 0.02f);
    // These numbers are the material slots of the lamp mesh; addLights() must list its materials
    // in the same order.
    enum { kHeadlamp, kTaillamp };
    MeshBatch lamps(2);
    // The lamps sit 0.25 m in from each flank and 0.15 m below the third outline point: for the
    // saloon at x = 0.65 either side and y = 0.55.
    const float lampX = 0.5f * shape.width - 0.25f;
    const float lampY = shape.body[2].y - 0.15f;
    for (const float side : {-1.0f, 1.0f}) {
        lamps.addBox(kHeadlamp, {side * lampX, lampY, front}, {0.3f, 0.12f, 0.04f});
        lamps.addBox(kTaillamp, {side * lampX, lampY, rear}, {0.3f, 0.14f, 0.04f});
    }
    parts.lamps = lamps.build(std::string(shape.name) + " Lamps");
    return parts;
}

[[nodiscard]] const SharedParts& partsOf(int shapeIndex) {
    // The first call makes the parts of every shape, whichever index it asks for. The list is not
    // changed afterwards, so the references handed out stay valid. The index itself is not
    // range-checked.
    static const std::vector<SharedParts> all = [] {
        std::vector<SharedParts> made;
        for (const BodyShape& shape : bodyShapes()) {
            made.push_back(makeParts(shape));
        }
        return made;
    }();
    return all[static_cast<std::size_t>(shapeIndex)];
}

struct SharedMaterials {
    std::shared_ptr<const engine::Material> glass = makeMaterial("Glass", {0.08f, 0.1f, 0.13f, 1});
    std::shared_ptr<const engine::Material> tyre = makeMaterial("Tyre", {0.05f, 0.05f, 0.05f, 1});
    std::shared_ptr<const engine::Material> headlamp =
        makeMaterial("Headlamp", {1.0f, 0.96f, 0.85f, 1.0f}, 1.5f);
    std::shared_ptr<const engine::Material> taillamp =
        makeMaterial("Taillamp", {0.85f, 0.05f, 0.05f, 1.0f}, 1.0f);
    std::vector<std::shared_ptr<const engine::Material>> paints;
};

[[nodiscard]] const SharedMaterials& materials() {
    static const SharedMaterials shared = [] {
        SharedMaterials made;
        int number = 0;
        // This calls the free function with the colours; the member of the same name is the list
        // of materials being filled, in the same order as the colours.
        for (const engine::Color& color : paints()) {
            made.paints.push_back(makeMaterial("Traffic Paint " + std::to_string(number++), color));
        }
        return made;
    }();
    return shared;
}

void addWheels(engine::Engine& engine, engine::Entity& car, const BodyShape& shape) {
    static const auto wheel = engine::MeshShapes::cylinder(0.33f, 0.24f, 12);
    // Past this a tyre is a dozen pixels tall and seen mostly as its tread from behind, where
    // half the sides show no difference; an even count keeps its top and bottom where they were.
    constexpr float kCoarseWheelDistance = 30.0f;
    static const auto coarseWheel = engine::MeshShapes::cylinder(0.33f, 0.24f, 6);
    // One mesh serves all wheel sizes. The truck's 0.5 m radius gives a scale of about 1.52,
    // applied to y and z only, so the tyre's width along x stays the same.
    const float scale = shape.wheelRadius / 0.33f;
    // Half the 0.24 m tyre width in from the flank, which puts the outer face level with the body
    // side.
    const float x = 0.5f * shape.width - 0.12f;
    const float z = 0.5f * shape.wheelBase;
    for (const glm::vec2 corner :
         {glm::vec2(-x, z), glm::vec2(x, z), glm::vec2(-x, -z), glm::vec2(x, -z)}) {
        auto& entity = engine.createEntity("Wheel", &car);
        entity.setLayer(car.layer());
        // Raised by its own radius, so the wheel just touches the ground at y = 0.
        entity.transform().setLocalPosition({corner.x, shape.wheelRadius, corner.y});
        entity.transform().setLocalScale({1.0f, scale, scale});
        entity.addComponent<engine::MeshRenderer>(wheel, materials().tyre)
            .addDistantMesh(kCoarseWheelDistance, coarseWheel);
    }
}

void addLights(engine::Engine& engine, engine::Entity& car, const SharedParts& parts,
               bool headlights) {
    auto& lamps = engine.createEntity("Lamps", &car);
    lamps.setLayer(car.layer());
    // The mesh has two slots, so the single material is left null here and both are set at once,
    // headlamp first.
    lamps.addComponent<engine::MeshRenderer>(parts.lamps, nullptr)
        .setSharedMaterials({materials().headlamp, materials().taillamp});
    // A beam by day would light nothing one could see, yet every lit lamp costs each pixel it
    // may reach.
    if (!headlights) {
        return;
    }
    auto& beam = engine.createEntity("Headlight Beam", &car);
    beam.setLayer(car.layer());
    // At the nose of the car, half its length ahead of the origin. As a child entity the beam
    // follows the car's position and yaw.
    beam.transform().setLocalPosition({0.0f, 0.7f, 0.5f * parts.length});
    auto& light = beam.addComponent<engine::Light>();
    light.setType(engine::Light::Type::Spot);
    light.setColor({1.0f, 0.95f, 0.82f, 1.0f});
    light.setRange(30.0f);
    light.setSpotAngle(70.0f);
}

}  // namespace

void TrafficCarBuilder::prepare() {
    // Any valid index would do, since the first call makes the parts for all shapes.
    static_cast<void>(partsOf(0));
    static_cast<void>(materials());
}

KV_TrafficCar& TrafficCarBuilder::build(engine::Engine& engine, engine::Entity& parent, int index,
                                        int layer, TrafficMix mix, bool headlights) {
    const std::vector<int>& cycle = shapeCycle(mix);
    // The index must not be negative: it is converted to an unsigned type before the wrap.
    const int shapeIndex = cycle[static_cast<std::size_t>(index) % cycle.size()];
    const BodyShape& shape = bodyShapes()[static_cast<std::size_t>(shapeIndex)];
    const SharedParts& parts = partsOf(shapeIndex);

    auto& car = engine.createEntity("Traffic Car " + std::to_string(index), &parent);
    car.setLayer(layer);
    // The footprint is width by length, taken from the same figures as the collider, so the pool's
    // overlap test and the physics box agree on the car's size.
    auto& traffic = car.addComponent<KV_TrafficCar>(glm::vec2(shape.width, parts.length));
    auto& collider = car.addComponent<engine::BoxCollider>();
    collider.setSize({shape.width, parts.height, parts.length});
    // The car's origin is at ground level, so the box is lifted by half its height, 0.725 m for
    // the saloon.
    collider.setCenter({0.0f, 0.5f * parts.height, 0.0f});
    auto& body = car.addComponent<engine::RigidBody>();
    // The car is moved by writing its transform in drive(), so forces and gravity must not move it
    // as well.
    body.setKinematic(true);
    body.setUseGravity(false);

    auto& paint = engine.createEntity("Body", &car);
    paint.setLayer(layer);
    // Steps through the palette so neighbouring pool cars never share a colour.
    const auto& paintList = materials().paints;
    paint.addComponent<engine::MeshRenderer>(
        parts.body, paintList[static_cast<std::size_t>(index * 3) % paintList.size()]);
    auto& glass = engine.createEntity("Windows", &car);
    glass.setLayer(layer);
    glass.addComponent<engine::MeshRenderer>(parts.windows, materials().glass);
    addWheels(engine, car, shape);
    addLights(engine, car, parts, headlights);
    // The component belongs to the new entity; the caller gets a reference and owns nothing.
    return traffic;
}

}  // namespace racing
