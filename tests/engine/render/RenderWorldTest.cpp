/*
 * Builds small scenes in a headless engine, runs frames and inspects the RenderFrame that the
 * RenderWorld gathered from them. Scene changes show up in world.frame() after another frame has
 * run with gathering switched on, while world.gather() collects at once. The tests cover which
 * renderers, lights and texts are taken in and in what order, the camera, environment and quality
 * that travel with them, and the replacement of meshes by distance. Raw pointers in a frame are
 * compared with objects that the fixtures or the test keep alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshShapes.hpp"
#include "engine/render/ParticleRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/TextMesh.hpp"

namespace {

using engine::Entity;
using engine::Light;
using engine::Material;
using engine::MeshRenderer;
using engine::MeshShapes;
using engine::RenderFrame;

// Lists entity names in draw order, so a test can check both membership and sorting. It follows
// the renderer pointers in the frame, so call it before destroying an entity that was drawn.
std::vector<std::string> drawnNames(const RenderFrame& frame) {
    std::vector<std::string> names;
    for (const RenderFrame::MeshDraw& draw : frame.meshes) {
        names.push_back(draw.renderer->entity().name());
    }
    return names;
}

// Holds materials and meshes that the scenes share. Owning them here keeps their addresses valid
// for a whole test, which matters because the tests compare raw pointers and work out the expected
// draw order from them.
class RenderWorldTest : public testing_support::RenderFixture {
protected:
    std::shared_ptr<const Material> asphalt = std::make_shared<Material>("Asphalt");
    std::shared_ptr<const Material> paint = std::make_shared<Material>("Paint");
    std::shared_ptr<const engine::Mesh> box = MeshShapes::box({1, 1, 1});
    std::shared_ptr<const engine::Mesh> wheel = MeshShapes::cylinder(0.4f, 0.3f, 8);
};

// Sets up several ways of being hidden: a disabled component, an inactive entity, an inactive
// parent, and renderers with nothing to draw. Four draws must remain: Road, Car, Wheel and Wreck.
TEST_F(RenderWorldTest, DrawListHoldsVisibleRenderersOnlyGroupedByMaterialAndMesh) {
    auto& road = meshEntity("Road", box, asphalt);
    auto& car = meshEntity("Car", box, paint);
    Entity& carEntity = car.entity();
    meshEntity("Wheel", wheel, asphalt, {1, 0, 1}, &carEntity);
    auto& hiddenCaliper = meshEntity("Caliper", box, paint, {1, 0, 1}, &carEntity);
    hiddenCaliper.setEnabled(false);
    auto& parked = meshEntity("Parked Car", box, paint);
    parked.entity().setActive(false);
    Entity& cabin = engine.createEntity("Cabin", &carEntity);
    meshEntity("Seat", box, paint, {0, 0, 0}, &cabin);
    // Seat itself stays active and enabled; it must vanish because its parent is inactive.
    cabin.setActive(false);
    auto& wreck = meshEntity("Wreck", box, paint);
    engine.createEntity("Sparks").addComponent<engine::ParticleRenderer>();
    // A renderer without a mesh must not count as a draw.
    engine.createEntity("Empty").addComponent<MeshRenderer>();
    frames(1);

    // Every asphalt draw before every paint draw (or the other way round), and within a
    // material boxes and wheels apart; equal keys keep the order they were enabled in.
    const std::vector<std::string> names = drawnNames(world.frame());
    // Draws are sorted by the addresses of material and mesh, which can differ from run to run, so
    // the expected list is built from the same comparisons.
    const bool asphaltFirst = asphalt.get() < paint.get();
    const bool boxFirst = box.get() < wheel.get();
    const std::vector<std::string> asphaltDraws = boxFirst
                                                      ? std::vector<std::string>{"Road", "Wheel"}
                                                      : std::vector<std::string>{"Wheel", "Road"};
    std::vector<std::string> expected = asphaltFirst ? asphaltDraws : std::vector<std::string>{};
    // Car and Wreck share both mesh and material, so their order comes from when they were
    // enabled.
    expected.insert(expected.end(), {"Car", "Wreck"});
    if (!asphaltFirst) {
        expected.insert(expected.end(), asphaltDraws.begin(), asphaltDraws.end());
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(world.frame().stats.drawCount, 4u);
    // Road, Car and Wreck are boxes of 12 triangles and the wheel has 32, which makes 68.
    EXPECT_EQ(world.frame().stats.triangleCount, 3 * box->triangleCount() + wheel->triangleCount());

    // Hidden parts come back, and a renderer destroyed this frame is gone from its draw list.
    engine.destroy(wreck.entity());
    hiddenCaliper.setEnabled(true);
    cabin.setActive(true);
    road.setEnabled(false);
    frames(1);
    const std::vector<std::string> after = drawnNames(world.frame());
    // Counting names leaves open where the re-enabled parts land in the list.
    EXPECT_EQ(std::count(after.begin(), after.end(), "Wreck"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Road"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Caliper"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Seat"), 1);

    const RenderFrame::MeshDraw& first = world.frame().meshes.front();
    // The matrix in the frame must match the transform exactly, with no tolerance.
    EXPECT_EQ(first.localToWorld, first.renderer->transform().localToWorld());
}

TEST_F(RenderWorldTest, EachSubmeshIsOneDrawWithItsOwnSlot) {
    // Splits the 36 indices of the box into two ranges: 30 for the first 10 triangles and 6 for
    // the last 2.
    engine::Mesh::Data data{
        box->positions(), box->normals(), box->uvs(), box->indices(), {{0, 30}, {30, 6}}};
    auto& body = meshEntity("Body", std::make_shared<const engine::Mesh>("Body", data), nullptr);
    // Materials go by submesh position: paint to the first range, asphalt to the second.
    body.setSharedMaterials({paint, asphalt});
    body.setCastShadows(false);
    frames(1);

    ASSERT_EQ(world.frame().meshes.size(), 2u);
    for (const RenderFrame::MeshDraw& draw : world.frame().meshes) {
        // The draws are told apart by their first index, since their order depends on the material
        // addresses.
        const bool windows = draw.submesh.firstIndex == 30;
        EXPECT_EQ(draw.material, windows ? asphalt.get() : paint.get());
        EXPECT_EQ(draw.submesh.indexCount, windows ? 6u : 30u);
        EXPECT_FALSE(draw.castShadows);
    }
    EXPECT_EQ(world.frame().stats.triangleCount, 12u);
}

TEST_F(RenderWorldTest, LightsTextsCameraAndEnvironmentComeWithTheFrame) {
    Entity& sunEntity = engine.createEntity("Sun");
    sunEntity.transform().setEulerAngles({50, 30, 0});
    auto& sun = sunEntity.addComponent<Light>();
    sun.setType(Light::Type::Directional);
    auto& brake = engine.createEntity("Brake Light").addComponent<Light>();
    // Disabled before the first frame, so the brake light must be missing until it is switched on
    // further down.
    brake.setEnabled(false);
    auto& head = engine.createEntity("Head Light").addComponent<Light>();
    head.transform().setPosition({0, 0.7f, 2.1f});
    auto& plate = engine.createEntity("Plate").addComponent<engine::TextMesh>("34 RL 01");
    // A text mesh without text must not appear among the frame's texts.
    engine.createEntity("Blank Plate").addComponent<engine::TextMesh>();
    Entity& camEntity = engine.createEntity("Race Camera");
    // The tag is what makes this the frame's camera.
    camEntity.setTag("MainCamera");
    auto& cam = camEntity.addComponent<engine::Camera>();
    auto& settings = engine.createEntity("Scene").addComponent<engine::RenderSettings>();
    engine::Environment night;
    night.look = engine::Environment::Look::Night;
    night.fogStart = 20;
    night.fogEnd = 200;
    settings.setEnvironment(night);
    settings.setSun(&sun);
    frames(1);

    const RenderFrame& frame = world.frame();
    // ASSERT, because the following lines index both entries. The order is the one the lights were
    // enabled in: sun, then head light.
    ASSERT_EQ(frame.lights.size(), 2u);
    EXPECT_EQ(frame.lights[0].light, &sun);
    EXPECT_EQ(frame.lights[1].light, &head);
    EXPECT_EQ(frame.lights[1].position, glm::vec3(0, 0.7f, 2.1f));
    EXPECT_EQ(frame.lights[0].direction, sunEntity.transform().forward());
    ASSERT_EQ(frame.texts.size(), 1u);
    EXPECT_EQ(frame.texts[0].text, &plate);
    // The number plate is the one draw here: texts count as draws, lights do not.
    EXPECT_EQ(frame.stats.drawCount, 1u);
    EXPECT_EQ(frame.camera, &cam);
    EXPECT_EQ(frame.view, cam.viewMatrix());
    EXPECT_EQ(frame.environment, night);
    EXPECT_EQ(frame.sun, &sun);

    // The brake pedal switches the brake light on; the sun going down leaves the frame sunless.
    brake.setEnabled(true);
    // The settings still refer to the sun, yet the frame must report none while that light is
    // disabled.
    sun.setEnabled(false);
    frames(1);
    ASSERT_EQ(world.frame().lights.size(), 2u);
    // The brake light was created before the head light but enabled after it, and so comes second.
    EXPECT_EQ(world.frame().lights[1].light, &brake);
    EXPECT_EQ(world.frame().sun, nullptr);

    // Fog that ends before it starts is refused and the night's fog kept.
    engine::Environment broken = night;
    // The start stays at 20, so the fog would end 15 before it begins.
    broken.fogEnd = 5;
    settings.setEnvironment(broken);
    EXPECT_FLOAT_EQ(settings.environment().fogEnd, 200);
    EXPECT_TRUE(log.containsPart("fog from 20.000000 to 5.000000 refused"));

    // Without settings the defaults stand.
    engine.destroy(settings.entity());
    // The frame keeps its gathered environment until the next gathering, so one more frame is
    // needed to see the defaults.
    frames(1);
    EXPECT_EQ(world.frame().environment, engine::Environment{});
}

TEST_F(RenderWorldTest, AHeadlessRunGathersNothingUntilAsked) {
    // Undoes the fixture's setting, which switches gathering on.
    world.setGathering(false);
    meshEntity("Car", box, paint);
    engine.createEntity("Head Light").addComponent<Light>();
    frames(2);
    EXPECT_TRUE(world.frame().meshes.empty());
    EXPECT_TRUE(world.frame().lights.empty());
    EXPECT_EQ(world.frame().stats.drawCount, 0u);

    // A direct call collects the scene even with gathering switched off; the flag governs what
    // happens during frames.
    EXPECT_EQ(world.gather().meshes.size(), 1u);
    world.setGathering(true);
    frames(1);
    EXPECT_EQ(world.frame().lights.size(), 1u);
}

// Uses a bare engine because the fixture adds its RenderWorld before a test body can create
// entities. A module that arrives late must find renderers and lights enabled earlier, and must
// also notice when they are later disabled or destroyed.
TEST(RenderWorldAdoptionTest, AModuleAddedLateTakesInWhatIsAlreadyEnabled) {
    engine::Engine engine;
    auto material = std::make_shared<const Material>();
    auto& early = engine.createEntity("Early").addComponent<MeshRenderer>(
        MeshShapes::box({1, 1, 1}), material);
    auto& lamp = engine.createEntity("Lamp").addComponent<Light>();
    auto& off =
        engine.createEntity("Off").addComponent<MeshRenderer>(MeshShapes::box({1, 1, 1}), material);
    // Disabled when the module arrives, so it must be skipped then, but still be picked up once it
    // is enabled below.
    off.setEnabled(false);
    auto& world = engine.addModule(std::make_unique<engine::RenderWorld>(engine));
    world.setGathering(true);
    engine.frame(1.0 / 60);
    ASSERT_EQ(world.frame().meshes.size(), 1u);
    EXPECT_EQ(world.frame().meshes[0].renderer, &early);
    EXPECT_EQ(world.frame().lights.size(), 1u);

    // Taken in, they also leave: destroyed ones must not linger as dangling entries.
    engine.destroy(early.entity());
    lamp.setEnabled(false);
    off.setEnabled(true);
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    ASSERT_EQ(world.frame().meshes.size(), 1u);
    EXPECT_EQ(world.frame().meshes[0].renderer, &off);
    EXPECT_TRUE(world.frame().lights.empty());
}

TEST_F(RenderWorldTest, TheQualityComesWithTheFrameAndValuesOutOfRangeAreBroughtIntoIt) {
    using engine::RenderQuality;
    // Needs no scene and no frame, since the quality is handed over by gather() itself.
    EXPECT_EQ(world.gather().quality, RenderQuality::preset(RenderQuality::Level::High))
        << "high until set";
    struct Case {
        const char* name;
        float scale;
        int lamps;
        int particles;
        float expectScale;
        int expectLamps;
        int expectParticles;
    };
    // The scale is held between 0.25 and 1 and the lamps between 0 and 8. Negative particle counts
    // become 0, while 9000 passes unchanged. NaN compares false with both limits, so it needs
    // handling of its own; the result expected is 1.
    const Case cases[] = {
        {"in range", 0.6f, 3, 100, 0.6f, 3, 100},
        {"too small", 0.01f, -2, -5, 0.25f, 0, 0},
        {"too large", 3.0f, 40, 9000, 1.0f, 8, 9000},
        {"not a number", std::nanf(""), 8, 0, 1.0f, 8, 0},
    };
    for (const Case& c : cases) {
        RenderQuality quality;
        quality.sceneScale = c.scale;
        quality.lampBudget = c.lamps;
        quality.weatherParticles = c.particles;
        world.setQuality(quality);
        const RenderQuality& drawn = world.gather().quality;
        EXPECT_FLOAT_EQ(drawn.sceneScale, c.expectScale) << c.name;
        EXPECT_EQ(drawn.lampBudget, c.expectLamps) << c.name;
        EXPECT_EQ(drawn.weatherParticles, c.expectParticles) << c.name;
    }
}

/// A unit box at the origin, drawn as a cylinder from 20 m of the camera and as nothing from
/// 60 m, seen by a camera on the -z axis.
class DistantMeshTest : public RenderWorldTest {
protected:
    // Runs after the members near and camera are initialised, so both references are already bound
    // here. The camera entity becomes the main camera through its tag and its component.
    DistantMeshTest() {
        // Added farthest first: the levels go by their distances, not their order.
        near.addDistantMesh(60.0f, nullptr);
        near.addDistantMesh(20.0f, wheel);
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>();
    }

    /// The meshes drawn with the camera at `cameraZ` on the z axis.
    std::vector<const engine::Mesh*> drawnAt(float cameraZ) {
        // The camera stays where this puts it, so later frames in the same test see it from there.
        camera.transform().setPosition({0.0f, 0.0f, cameraZ});
        // The new position takes effect when a frame is gathered, so the list below is not from an
        // earlier one.
        frames(1);
        std::vector<const engine::Mesh*> drawn;
        for (const RenderFrame::MeshDraw& draw : world.frame().meshes) {
            drawn.push_back(draw.mesh.get());
        }
        return drawn;
    }

    // Uses box and asphalt from the base class, which is constructed first. The reference holds as
    // long as the Post entity lives.
    MeshRenderer& near = meshEntity("Post", box, asphalt);
    Entity& camera = engine.createEntity("Camera");
};

// Distances run from the camera to the box's surface, and a level starts exactly at its distance.
// At z = -20.4 the gap is 19.9 m, so the full box is drawn; at -20.5 it is 20 m and the wheel
// takes over; at -60.5 it is 60 m and nothing is drawn. At twice the size, -20.5 leaves 19.5 m and
// -21 leaves 20 m, so scaling moves the surface but not the thresholds.
TEST_F(DistantMeshTest, EachLevelIsDrawnFromItsDistanceToTheBoxOn) {
    using Meshes = std::vector<const engine::Mesh*>;
    struct Case {
        float scale;
        float cameraZ;
        Meshes drawn;
        std::size_t triangles;
    };
    // The box's near face is at z = -0.5, or -1 at twice the size.
    const Case cases[] = {
        {1.0f, 0.0f, {box.get()}, 12},
        {1.0f, -20.4f, {box.get()}, 12},
        {1.0f, -20.5f, {wheel.get()}, 32},
        {1.0f, -60.4f, {wheel.get()}, 32},
        {1.0f, -60.5f, {}, 0},
        {1.0f, -500.0f, {}, 0},
        {2.0f, -20.5f, {box.get()}, 12},
        {2.0f, -21.0f, {wheel.get()}, 32},
    };
    for (const Case& c : cases) {
        near.transform().setLocalScale(glm::vec3(c.scale));
        EXPECT_EQ(drawnAt(c.cameraZ), c.drawn) << "camera at " << c.cameraZ << ", x" << c.scale;
        // Triangles are counted for the mesh really drawn: 12 for the box, 32 for the wheel, 0
        // beyond the last level.
        EXPECT_EQ(world.frame().stats.triangleCount, c.triangles) << "camera at " << c.cameraZ;
    }
    // Off the axis the distance is to the box's nearest corner, (0.5, 0.5, -0.5): 20.03 m from
    // (3.5, 4.5, -19.9), though only 19.4 m along z.
    camera.transform().setPosition({3.5f, 4.5f, -19.9f});
    // The last case left the box at twice its size. drawnAt() is not used here because it would
    // put the camera back on the axis.
    near.transform().setLocalScale(glm::vec3(1.0f));
    frames(1);
    ASSERT_EQ(world.frame().meshes.size(), 1u);
    EXPECT_EQ(world.frame().meshes[0].mesh.get(), wheel.get()) << "off the axis";
}

TEST_F(DistantMeshTest, ANewMeshDropsTheLevelsAndASceneWithoutACameraDrawsTheFullMesh) {
    // At 99.5 m the camera is beyond the 60 m level, so nothing is drawn; this sets up the
    // contrast with the new mesh.
    EXPECT_EQ(drawnAt(-100.0f), std::vector<const engine::Mesh*>{});
    const auto other = MeshShapes::box({2, 2, 2});
    near.setMesh(other);
    EXPECT_EQ(drawnAt(-100.0f), std::vector<const engine::Mesh*>{other.get()});

    // Setting a mesh drops the levels, even when it is the former one, so the 20 m level has to be
    // added again.
    near.setMesh(box);
    near.addDistantMesh(20.0f, wheel);
    // The camera is still at z = -100, where the wheel would be drawn. Without a main camera there
    // is no distance to choose by, so the full mesh must appear.
    camera.setTag("Untagged");
    frames(1);
    ASSERT_EQ(world.frame().meshes.size(), 1u);
    EXPECT_EQ(world.frame().meshes[0].mesh.get(), box.get());
}

TEST_F(DistantMeshTest, ADistanceThatIsNotFiniteAndPositiveIsRefused) {
    // NaN and infinity are included because a plain check for zero or less would accept both.
    for (const float bad : {0.0f, -5.0f, std::nanf(""), INFINITY}) {
        near.addDistantMesh(bad, box);
    }
    // Exactly one message is expected for the one refused call at -5 m.
    EXPECT_EQ(log.count("MeshRenderer on Post: distant mesh refused at -5.000000 m"), 1);
    EXPECT_TRUE(log.containsPart("distant mesh refused at nan m"));
    EXPECT_TRUE(log.containsPart("distant mesh refused at inf m"));
    // The camera is 0.5 m from the box: none of the refused levels was kept.
    EXPECT_EQ(drawnAt(-1.0f), std::vector<const engine::Mesh*>{box.get()});
    // The gap is 29.5 m, so the wheel shows that the refused calls left the level added by the
    // constructor in place.
    EXPECT_EQ(drawnAt(-30.0f), std::vector<const engine::Mesh*>{wheel.get()});
}

}  // namespace
