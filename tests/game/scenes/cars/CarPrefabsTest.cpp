/*
 * Builds the catalogue's cars and wheels from their registered prefabs in a bare engine and checks
 * how they are put together: components, wheel corners, named parts, paint, sizes and mesh detail.
 * The fixture registers the prefabs before a test body runs, and the tests then instantiate by
 * name and inspect the resulting entity tree, mostly without running a frame. Tests with a
 * parameter run once for each catalogue model, while the plain ones compare models with each other
 * or look at the wheels. Cars made in one test share one engine and one log, so searches by tag
 * and checks of the log cover whatever that test has built so far.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "CatalogueParam.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextMesh.hpp"
#include "game/behaviours/VehicleLight.hpp"
#include "game/behaviours/wheelAc.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/scenes/cars/CarDesign.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "game/scenes/cars/CarPrefabs.hpp"
#include "game/scenes/cars/PaintPalette.hpp"
#include "game/scenes/cars/WheelModels.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "platform/vehicle/WheelChange.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace {

using platform::vehicle::VehicleController;

/// The first entity named `name` below `root`, inactive ones included.
engine::Entity* descendant(const engine::Entity& root, std::string_view name) {
    // The search goes depth first: a child is compared, then its whole subtree, before the next
    // sibling. With two entities of the same name, the one in the earlier branch wins even if the
    // other lies nearer the root.
    for (engine::Entity* c : root.children()) {
        if (c->name() == name) {
            return c;
        }
        if (engine::Entity* found = descendant(*c, name)) {
            return found;
        }
    }
    // The root's own name is not compared, so asking for the root by name gives null unless a
    // descendant shares it.
    return nullptr;
}

class CarPrefabsTest : public testing_support::EngineFixture {
protected:
    // The prefabs have to be registered before a test instantiates by model name, which is why it
    // happens here and not in the tests.
    void SetUp() override {
        engine.addModule(std::make_unique<engine::Physics>());
        testing_support::addInMemoryStore(engine);
        game::registerCarPrefabs(engine);
    }

    // ASSERT_NE works only in functions returning void, so a failed build is reported with
    // EXPECT_NE. Each call makes a further car in the same engine, and earlier ones stay.
    engine::Entity& car(std::string_view model) {
        engine::Entity* made = engine.instantiate(model);
        EXPECT_NE(made, nullptr) << model;
        return *made;
    }

    // Any level other than Info counts as a problem, so a new level added to the logger would
    // count too unless it is excluded here.
    [[nodiscard]] bool loggedProblems() const {
        return std::any_of(
            log.records().begin(), log.records().end(),
            [](const engine::LogRecord& r) { return r.level != engine::LogLevel::Info; });
    }
};

class EveryCarModel : public CarPrefabsTest,
                      public ::testing::WithParamInterface<std::string_view> {};

TEST_P(EveryCarModel, IsNamedAsItsKeyPrefixAndCarriesWhatTheControllerNeeds) {
    const std::string model(GetParam());
    engine::Entity& root = car(model);
    EXPECT_EQ(root.name(), game::keys::carKeyPrefix(model));
    // The streamed text is evaluated only when the expectation fails. At least one record exists
    // then, so front() has something to return.
    EXPECT_FALSE(loggedProblems()) << model << ": " << log.records().front().text;

    auto* body = root.getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr) << model;
    EXPECT_GT(body->mass(), 900.0f) << model;
    EXPECT_NE(root.getComponent<engine::BoxCollider>(), nullptr) << model;
    EXPECT_NE(root.getComponent<game::KV_PlayerHandler>(), nullptr) << model;
    auto* controller = root.getComponent<VehicleController>();
    ASSERT_NE(controller, nullptr) << model;
    // The controller must hold this car's own body and chassis, so pointers are compared, not just
    // the presence of a component.
    EXPECT_EQ(controller->rigidBody(), body) << model;
    EXPECT_EQ(controller->chassis(), descendant(root, "Chassis")) << model;

    // The centre of mass sits below the wheel mounts, which sit at the car's origin.
    ASSERT_NE(controller->centerOfMassPoint(), nullptr) << model;
    // Both heights are in world space, so the height at which the car was spawned cancels out.
    EXPECT_LT(controller->centerOfMassPoint()->transform().position().y,
              root.transform().position().y)
        << model;

    // The counts are exact: a third lamp fails as surely as a missing one.
    ASSERT_EQ(controller->headlights().size(), 2u) << model;
    ASSERT_EQ(controller->brakeLights().size(), 2u) << model;
    for (engine::Entity* lamp : controller->headlights()) {
        EXPECT_NE(lamp->getComponent<engine::Light>(), nullptr) << model;
        // The light and the glowing glass sit on the same entity, and the glow is read from the
        // material actually drawn in slot 0.
        auto* glass = lamp->getComponent<engine::MeshRenderer>();
        ASSERT_NE(glass, nullptr) << model;
        EXPECT_GT(glass->drawnMaterial(0).emissionStrength(), 0.0f) << model;
    }
    // Brake lamps are told apart by the type on their VehicleLight, and glass is not asked of them
    // here.
    for (engine::Entity* lamp : controller->brakeLights()) {
        EXPECT_NE(lamp->getComponent<engine::Light>(), nullptr) << model;
        auto* strength = lamp->getComponent<game::VehicleLight>();
        ASSERT_NE(strength, nullptr) << model;
        EXPECT_EQ(strength->lightType, game::VehicleLight::LightType::BrakeLight) << model;
    }
}

TEST_P(EveryCarModel, HasFourWheelsEachWithCaliperMenuAndRaceModels) {
    const std::string model(GetParam());
    engine::Entity& root = car(model);
    const auto& controller = *root.getComponent<VehicleController>();
    const auto wheels = controller.allWheels();
    ASSERT_EQ(wheels.size(), 4u) << model;
    EXPECT_EQ(root.getComponentsInChildren<engine::WheelCollider>(true).size(), 4u) << model;

    // The signs of x (side) and z (front or rear) expected for each wheel, in the order
    // allWheels() returns them: both front wheels first, then both rear ones, negative x before
    // positive in each pair.
    const std::array<glm::vec2, 4> corners{glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(-1, -1),
                                           glm::vec2(1, -1)};
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const std::string which = model + " wheel " + std::to_string(i);
        engine::WheelCollider* collider = wheels[i].collider.get();
        engine::Entity* wheel = wheels[i].model.get();
        ASSERT_NE(collider, nullptr) << which;
        ASSERT_NE(wheel, nullptr) << which;
        EXPECT_FLOAT_EQ(collider->radius(), game::WheelModels::kTyreRadius) << which;
        // The mount point is brought into the car's own space, so its signs mean side and end
        // whatever the car's placement.
        const glm::vec3 at = root.transform().inverseTransformPoint(collider->mountPoint());
        // Multiplying by the expected sign turns both checks into "greater than zero". For wheel 2
        // the corner is (-1, -1), so x = -0.8 gives 0.8 and passes, while a wheel on the centre
        // line gives 0 and fails.
        EXPECT_GT(at.x * corners[i].x, 0.0f) << which;
        EXPECT_GT(at.z * corners[i].y, 0.0f) << which;
        // The controller moves the model to the collider every frame, so it is not its child.
        EXPECT_FALSE(wheel->isDescendantOf(collider->entity())) << which;
        EXPECT_NE(wheel->getComponent<game::wheelAc>(), nullptr) << which;
        // Child order is a contract: 0 is the caliper, 1 the menu model, 2 the race model. The
        // count is a minimum because a fitted rim is added after them, as child 3.
        ASSERT_GE(wheel->children().size(), 3u) << which;
        EXPECT_TRUE(wheel->child(0)->compareTag("caliper")) << which;
        // The modification applier fits the stored rim as the car appears.
        EXPECT_FALSE(wheel->child(1)->activeSelf()) << which;
        EXPECT_FALSE(wheel->child(2)->activeSelf()) << which;
        EXPECT_NE(wheel->child(1)->getComponent<engine::MeshRenderer>(), nullptr) << which;
        EXPECT_NE(wheel->child(2)->getComponent<engine::MeshRenderer>(), nullptr) << which;
    }
}

TEST_P(EveryCarModel, LinksTheModificationParts) {
    const std::string model(GetParam());
    engine::Entity& root = car(model);
    auto* parts = root.getComponent<game::CarModel>();
    ASSERT_NE(parts, nullptr) << model;
    EXPECT_NE(parts->carName, "Car Name") << model;
    // An upgrade limit below the stock top speed would make the car slower at full upgrade, so
    // equal is the least allowed.
    EXPECT_GE(parts->maxUpgradeSpeed, root.getComponent<VehicleController>()->topSpeed()) << model;

    auto* bodyRenderer = parts->bodyRenderer.get();
    ASSERT_NE(bodyRenderer, nullptr) << model;
    // The cast also catches a negative index: -1 becomes a huge unsigned value and fails the
    // comparison.
    EXPECT_LT(static_cast<std::size_t>(parts->materialIndex), bodyRenderer->materialCount())
        << model;

    // This looks through the whole engine, not just this car. Four is right only because the test
    // builds a single car; a second one would add its own calipers.
    const auto calipers = engine.findAllWithTag("caliper");
    EXPECT_EQ(calipers.size(), 4u) << model;
    for (std::size_t i = 0; i < parts->caliper.size(); ++i) {
        engine::Entity* group = parts->caliper[i].get();
        ASSERT_NE(group, nullptr) << model << " caliper " << i;
        EXPECT_TRUE(group->compareTag("caliper")) << model << " caliper " << i;
        // Styles are the direct children of the caliper group, so the group must hold exactly as
        // many as the constant says. Extra helper entities below it would break the count.
        ASSERT_EQ(group->children().size(),
                  static_cast<std::size_t>(game::CarModel::kCaliperStyles))
            << model << " caliper " << i;
        for (const engine::Entity* style : group->children()) {
            EXPECT_NE(style->getComponent<engine::MeshRenderer>(), nullptr) << model;
        }
    }

    // Names count from 1 and array slots from 0: Sticker1 belongs in slot 0 and Sticker9 in slot
    // 8.
    for (int number = 1; number <= 9; ++number) {
        const std::string name = "Sticker" + std::to_string(number);
        engine::Entity* sticker = descendant(root, name);
        ASSERT_NE(sticker, nullptr) << model << " " << name;
        EXPECT_FALSE(sticker->activeSelf()) << model << " " << name;
        EXPECT_EQ(parts->Sticker[static_cast<std::size_t>(number - 1)].get(), sticker)
            << model << " " << name;
        // Stickers start inactive, so the search has to include inactive entities or it would come
        // back empty.
        EXPECT_FALSE(sticker->getComponentsInChildren<engine::MeshRenderer>(true).empty())
            << model << " " << name;
    }

    engine::Entity* front = descendant(root, "PlateFront");
    engine::Entity* rear = descendant(root, "PlateRear");
    ASSERT_NE(front, nullptr) << model;
    ASSERT_NE(rear, nullptr) << model;
    EXPECT_NE(front->getComponent<engine::TextMesh>(), nullptr) << model;
    EXPECT_NE(rear->getComponent<engine::TextMesh>(), nullptr) << model;
    EXPECT_EQ(parts->plakaOn.get(), front) << model;
    EXPECT_EQ(parts->plakaArka.get(), rear) << model;
    // 3D text faces against its forward axis: the front plate's text faces ahead of the car,
    // the rear plate's behind it.
    EXPECT_GT(-front->transform().forward().z, 0.9f) << model;
    // The car is not turned, so world z is its own forward axis. The limit of 0.9 lets a plate
    // lean by about 26 degrees but not face the wrong way.
    EXPECT_LT(-rear->transform().forward().z, -0.9f) << model;

    // The order matters: entry i must be the shadow linked in slot i of golgeler.
    const std::array<const char*, 3> shadowNames{"ShadowRace", "ShadowSoft", "ShadowMenu"};
    for (std::size_t i = 0; i < shadowNames.size(); ++i) {
        engine::Entity* shadow = descendant(root, shadowNames[i]);
        ASSERT_NE(shadow, nullptr) << model << " " << shadowNames[i];
        EXPECT_EQ(parts->golgeler[i].get(), shadow) << model << " " << shadowNames[i];
        auto* renderer = shadow->getComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << model << " " << shadowNames[i];
        // A shadow has to be dark and partly see-through, or it would hide the ground beneath it.
        // Of the colour, only the red channel is tested.
        const engine::Material& look = renderer->drawnMaterial(0);
        EXPECT_LT(look.color().a, 1.0f) << model << " " << shadowNames[i];
        EXPECT_LT(look.color().r, 0.1f) << model << " " << shadowNames[i];
        // Under the car, below its lowest part.
        EXPECT_LT(shadow->transform().position().y, parts->bodyRenderer->bounds().min().y)
            << model << " " << shadowNames[i];
    }

    engine::Entity* cabin = descendant(root, "icMekan");
    ASSERT_NE(cabin, nullptr) << model;
    EXPECT_EQ(parts->icMekan.get(), cabin) << model;
    EXPECT_NE(cabin->getComponent<engine::MeshRenderer>(), nullptr) << model;
    EXPECT_NE(descendant(root, "TPS Camera"), nullptr) << model;
}

/// The box around the vertices of one submesh, in the mesh's own space.
engine::Bounds submeshBounds(const engine::Mesh& mesh, std::size_t submesh) {
    // at() throws on a submesh index past the end, where plain indexing would read beyond the
    // array.
    const engine::Mesh::Submesh range = mesh.submeshes().at(submesh);
    // The box starts as a point on the first vertex. A box started at the origin would wrongly
    // include the origin. The submesh must have at least one index for this read.
    engine::Bounds box(mesh.positions()[mesh.indices()[range.firstIndex]], glm::vec3(0.0f));
    // The loop follows the submesh's indices because the vertex array serves the whole mesh; going
    // through all positions would measure the other submeshes as well.
    for (std::uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i) {
        box.encapsulate(mesh.positions()[mesh.indices()[i]]);
    }
    return box;
}

TEST_P(EveryCarModel, PaintCoversTheWholeBodyFromSillToRoof) {
    // A side outline the mesh builder refuses leaves only the roof and pillars painted.
    const std::string model(GetParam());
    // The design is the source of the expected sizes, so each catalogue name needs an entry there;
    // the result is dereferenced at once.
    const game::CarDesign& spec = *game::CarDesign::find(model);
    auto& parts = *car(model).getComponent<game::CarModel>();
    const engine::Mesh& mesh = *parts.bodyRenderer->mesh();
    ASSERT_GT(mesh.submeshes().size(), static_cast<std::size_t>(parts.materialIndex)) << model;
    // Only the submesh drawn with the paint material is measured, so glass or trim in another
    // submesh cannot make up for missing paint.
    const engine::Bounds paint = submeshBounds(mesh, static_cast<std::size_t>(parts.materialIndex));
    // The box is in mesh space, so the design's measures compare directly, without the entity's
    // position. Width has the loosest tolerance, 0.25 against 0.01 for clearance and length.
    EXPECT_NEAR(paint.min().y, spec.clearance, 0.01f) << model;
    EXPECT_NEAR(paint.max().y, spec.roofHeight, 0.05f) << model;
    EXPECT_NEAR(paint.size().z, spec.length, 0.01f) << model;
    EXPECT_NEAR(paint.size().x, spec.width, 0.25f) << model;
    for (const auto* renderer :
         parts.entity().getComponentsInChildren<engine::MeshRenderer>(true)) {
        // The null test comes first, so empty() is not called without a mesh. Hidden parts such as
        // stickers and unfitted wheels are included.
        EXPECT_FALSE(renderer->mesh() == nullptr || renderer->mesh()->empty())
            << model << " " << renderer->entity().path();
    }
}

TEST_P(EveryCarModel, PaintsEachInstanceOnItsOwn) {
    const std::string model(GetParam());
    auto& first = *car(model).getComponent<game::CarModel>();
    auto& second = *car(model).getComponent<game::CarModel>();
    const auto index = static_cast<std::size_t>(first.materialIndex);
    // The colour is copied before the first car is painted. A reference would follow a change to a
    // shared material, and the comparison below would pass regardless.
    const engine::Color before = second.bodyRenderer->drawnMaterial(index).color();

    // The test needs a colour that differs from the starting paint, or a shared material would go
    // unnoticed.
    first.bodyRenderer->materialAt(index)->setColor({1.0f, 0.0f, 1.0f, 1.0f});

    EXPECT_EQ(second.bodyRenderer->drawnMaterial(index).color(), before) << model;
    // Not even the material the model starts from is shared between two cars.
    EXPECT_NE(first.bodyRenderer->sharedMaterials()[index],
              second.bodyRenderer->sharedMaterials()[index])
        << model;
}

// Model names hold characters such as '-' and '.', which GoogleTest does not accept in test names,
// so a name function is passed along.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryCarModel, ::testing::ValuesIn(game::keys::kCarModelNames),
                         cars_test::modelTestName);

TEST_F(CarPrefabsTest, OnlyTheTexturePaintedCarCarriesLiveries) {
    for (const std::string_view model : game::keys::kCarModelNames) {
        auto& parts = *car(model).getComponent<game::CarModel>();
        const auto& paint =
            parts.bodyRenderer->drawnMaterial(static_cast<std::size_t>(parts.materialIndex));
        // The other models are painted by colour alone: no texture in the paint slot and no
        // liveries to choose from.
        if (model != "2-BMW-1.18") {
            EXPECT_EQ(paint.texture(), nullptr) << model;
            EXPECT_TRUE(parts.custonTexture.empty()) << model;
            continue;
        }
        ASSERT_NE(paint.texture(), nullptr);
        EXPECT_FALSE(paint.texture()->empty());
        ASSERT_EQ(parts.custonTexture.size(), game::kPaintPalette.size());
        // The car starts in the default white, palette entry 0.
        EXPECT_EQ(paint.texture(), parts.custonTexture[0]);
        // The set compares pixel contents. Comparing pointers would pass even if each palette
        // entry had produced the same picture in a separate texture.
        std::set<std::vector<std::uint8_t>> distinct;
        for (const auto& texture : parts.custonTexture) {
            ASSERT_NE(texture, nullptr);
            distinct.insert(texture->pixels());
        }
        EXPECT_EQ(distinct.size(), game::kPaintPalette.size()) << "a livery ignores its colour";
    }
}

TEST_F(CarPrefabsTest, ModelsDifferInSizeAndClimbInTopSpeed) {
    struct Measure {
        std::string_view model;
        glm::vec3 size;
        float mass;
        float topSpeed;
    };
    // Filled in catalogue order, which the climb in top speed below relies on.
    std::vector<Measure> all;
    for (const std::string_view model : game::keys::kCarModelNames) {
        engine::Entity& root = car(model);
        const auto& parts = *root.getComponent<game::CarModel>();
        all.push_back({model, parts.bodyRenderer->bounds().size(),
                       root.getComponent<engine::RigidBody>()->mass(),
                       root.getComponent<VehicleController>()->topSpeed()});
    }
    // The name must be one that was measured, as the search result is dereferenced without a
    // check. It returns a copy.
    auto of = [&](std::string_view model) {
        return *std::find_if(all.begin(), all.end(),
                             [model](const Measure& m) { return m.model == model; });
    };
    // Two models collapse into one entry only if all three dimensions are exactly equal; sharing a
    // width or a height is fine.
    std::set<std::tuple<float, float, float>> shapes;
    for (std::size_t i = 0; i < all.size(); ++i) {
        shapes.insert({all[i].size.x, all[i].size.y, all[i].size.z});
        EXPECT_GE(all[i].topSpeed, 180.0f) << all[i].model;
        EXPECT_LE(all[i].topSpeed, 320.0f) << all[i].model;
        // The first car has nothing before it, and with an unsigned i the index i - 1 would wrap
        // round.
        if (i > 0) {
            EXPECT_GT(all[i].topSpeed, all[i - 1].topSpeed) << all[i].model;
        }
    }
    EXPECT_EQ(shapes.size(), all.size()) << "two models share a body size";
    // The ends are pinned to 180 and 320. With the strict climb above, a new model has to fit
    // between its neighbours.
    EXPECT_FLOAT_EQ(all.front().topSpeed, 180.0f);
    EXPECT_FLOAT_EQ(all.back().topSpeed, 320.0f);

    // Only the listed pairs are compared, so a model left out, such as the Camarro, is free to be
    // as tall or heavy as an SUV.
    for (const std::string_view suv : {"7-Audi-Q7", "8-BMW-X5"}) {
        for (const std::string_view other :
             {"0-VW-Golf", "1-Audi-A3", "2-BMW-1.18", "3-MiniChooper", "5-Mustang", "9-Porsche"}) {
            EXPECT_GT(of(suv).size.y, of(other).size.y) << suv << " against " << other;
            EXPECT_GT(of(suv).mass, of(other).mass) << suv << " against " << other;
        }
    }
    for (const std::string_view low : {"9-Porsche", "10-Audi-R8", "11-Mcleren", "12-Lamborghini"}) {
        for (const std::string_view tall :
             {"0-VW-Golf", "1-Audi-A3", "3-MiniChooper", "5-Mustang", "6-Camarro"}) {
            EXPECT_LT(of(low).size.y, of(tall).size.y) << low << " against " << tall;
        }
    }
    for (const Measure& m : all) {
        // The car is skipped against itself, since a strict "less than" would fail there.
        if (m.model != "3-MiniChooper") {
            EXPECT_LT(of("3-MiniChooper").size.z, m.size.z) << m.model;
            EXPECT_LT(of("3-MiniChooper").mass, m.mass) << m.model;
        }
    }
}

TEST_F(CarPrefabsTest, EveryCatalogueWheelIsAsLargeAsTheWheelColliders) {
    const auto& catalogue = racing::KV_Wheels::Instance().wheels;
    ASSERT_FALSE(catalogue.empty());
    std::set<std::pair<std::size_t, float>> designs;
    for (const auto& entry : catalogue) {
        const auto* builder = engine.prefabs().find(entry.wheel);
        ASSERT_NE(builder, nullptr) << entry.wheel;
        // The size is measured from the prefab's builder, the same form in which changeWheels
        // takes a new rim.
        const float extent = platform::vehicle::largestBoundsExtent(engine, *builder);
        EXPECT_GT(extent, 0.0f) << entry.wheel;
        // The allowance is 5 percent of the tyre radius, so it scales if the radius changes.
        EXPECT_NEAR(extent, game::WheelModels::kTyreRadius, 0.05f * game::WheelModels::kTyreRadius)
            << entry.wheel;
        engine::Entity* wheel = engine.instantiate(entry.wheel);
        ASSERT_NE(wheel, nullptr) << entry.wheel;
        const auto* renderer = wheel->getComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << entry.wheel;
        // A design is recognised by its triangle count together with the red of its second
        // material. Two designs may share one of these, but not both.
        designs.insert({renderer->mesh()->triangleCount(), renderer->drawnMaterial(1).color().r});
    }
    // Designs repeat once the catalogue is longer than the design count, so the smaller number is
    // expected: 3 wheels with 5 designs would give 3, and 8 wheels would give 5.
    EXPECT_EQ(designs.size(),
              std::min<std::size_t>(catalogue.size(), game::WheelModels::kDesignCount))
        << "two wheels of the catalogue share a rim design";
    EXPECT_FALSE(loggedProblems());
}

TEST_F(CarPrefabsTest, ARimFittedForTheRoadHasTheRaceDetailAndOneInTheGarageTheMenuDetail) {
    using game::WheelModels;
    // Both scenes are empty, so the active scene is all that differs between the two rims.
    engine.scenes().add(0, game::kMainMenuSceneName, [](engine::Engine&) {});
    engine.scenes().add(1, "Race", [](engine::Engine&) {});
    const auto& catalogue = racing::KV_Wheels::Instance().wheels;
    // The loop below uses designs 0 and 1 as catalogue indices too.
    ASSERT_GE(catalogue.size(), 2u);
    auto fittedMesh = [&](int scene, std::size_t wheel) {
        // The scene is loaded before the rim is made, because the detail is chosen for the scene
        // active at that moment.
        engine.loadFirstScene(scene);
        engine::Entity* rim = engine.instantiate(catalogue[wheel].wheel);
        EXPECT_NE(rim, nullptr) << catalogue[wheel].wheel;
        return rim ? rim->getComponent<engine::MeshRenderer>()->mesh() : nullptr;
    };
    // Builds the expected rim directly. The comparisons below are by mesh identity, so they also
    // require that equal design and detail share one mesh.
    auto modelMesh = [&](int design, WheelModels::Detail detail) {
        return WheelModels::build(engine, "probe", design, detail)
            .getComponent<engine::MeshRenderer>()
            ->mesh();
    };
    for (const int design : {0, 1}) {
        const auto menu = fittedMesh(0, static_cast<std::size_t>(design));
        const auto race = fittedMesh(1, static_cast<std::size_t>(design));
        ASSERT_TRUE(menu && race);
        EXPECT_EQ(menu, modelMesh(design, WheelModels::Detail::Menu)) << design;
        EXPECT_EQ(race, modelMesh(design, WheelModels::Detail::Race)) << design;
        // The division is on whole numbers: for a menu rim of 1000 triangles the limit is 666, so
        // the race rim may have at most 665.
        EXPECT_LT(race->triangleCount(), menu->triangleCount() * 2 / 3) << design;
    }
}

TEST_F(CarPrefabsTest, ARaceRimIsDrawnWithHalfTheSidesFromAfarAndAGarageRimIsNot) {
    using game::WheelModels;
    auto rendererOf = [&](WheelModels::Detail detail) {
        return WheelModels::build(engine, "probe", 0, detail).getComponent<engine::MeshRenderer>();
    };
    const engine::MeshRenderer* race = rendererOf(WheelModels::Detail::Race);
    // The two distances stand on either side of the switch: 29 still draws the full mesh and 30
    // already the coarse one.
    const auto& near = race->meshAt(29.0f);
    const auto& far = race->meshAt(30.0f);
    ASSERT_TRUE(near && far);
    // Five spokes of 12 triangles on each face; the tyre, barrel and lips are rings of 8 a side
    // (12 sides near, 6 far), the hub a cylinder of 4 a side (6, then 3) and the cap of 32.
    EXPECT_EQ(near->triangleCount(), 2u * 8u * 12u + 2u * (5u * 12u + 8u * 12u) + 4u * 6u + 32u);
    // The near mesh comes to 192 + 312 + 24 + 32 = 560 triangles and the far one to 96 + 216 + 12
    // + 32 = 356. Spokes and cap are the same in both; only the round parts lose sides.
    EXPECT_EQ(far->triangleCount(), 2u * 8u * 6u + 2u * (5u * 12u + 8u * 6u) + 4u * 3u + 32u);
    // The materials are assigned by submesh, so both meshes need the same number of them.
    EXPECT_EQ(far->submeshes().size(), near->submeshes().size());
    // Even with six sides the tyre keeps a vertex at the very top and bottom. Otherwise the wheel
    // would seem to shrink or lift off the road at the switch.
    EXPECT_FLOAT_EQ(far->bounds().min().y, -WheelModels::kTyreRadius);
    EXPECT_FLOAT_EQ(far->bounds().max().y, WheelModels::kTyreRadius);
    EXPECT_FLOAT_EQ(far->bounds().size().x, near->bounds().size().x);

    const engine::MeshRenderer* garage = rendererOf(WheelModels::Detail::Menu);
    EXPECT_EQ(garage->meshAt(1000.0f), garage->mesh()) << "the garage is seen up close";
}

TEST_F(CarPrefabsTest, RimDesignsRepeatPastTheLastOne) {
    using game::WheelModels;
    auto meshOf = [&](int design) {
        return WheelModels::build(engine, "probe", design)
            .getComponent<engine::MeshRenderer>()
            ->mesh();
    };
    EXPECT_EQ(meshOf(WheelModels::kDesignCount), meshOf(0));
    // In C++ -1 % n is -1, not n - 1, so a plain remainder would not be enough for negative
    // designs.
    EXPECT_EQ(meshOf(-1), meshOf(WheelModels::kDesignCount - 1));
    // Without this, a builder that returned one mesh for all designs would pass the two checks
    // above.
    EXPECT_NE(meshOf(1), meshOf(0));
}

TEST_F(CarPrefabsTest, CalipersStayInSightWhenTheRimsChange) {
    engine::Entity& root = car("5-Mustang");
    auto& controller = *root.getComponent<VehicleController>();
    // The prefab must be registered, as the lookup is dereferenced directly.
    platform::vehicle::changeWheels(controller, *engine.prefabs().find("Wheel-7"));
    frames(1);  // the rim fitted as the car appeared is gone at the end of the frame
    for (const auto& wheel : controller.allWheels()) {
        engine::Entity& model = *wheel.model.get();
        EXPECT_TRUE(model.child(0)->activeInHierarchy());
        EXPECT_FALSE(model.child(1)->activeSelf());
        EXPECT_FALSE(model.child(2)->activeSelf());
        // The caliper and the two built-in models stay, and the new rim is the fourth child. An
        // old rim left behind would make it five.
        ASSERT_EQ(model.children().size(), 4u);
        EXPECT_TRUE(model.child(3)->activeInHierarchy());
        // The new rim must come out within 0.02 of the collider's radius, or it would float above
        // the road or sink into it.
        EXPECT_NEAR(engine::largestBoundsExtent(*model.child(3)), wheel.collider->radius(), 0.02f);
    }
}

}  // namespace
