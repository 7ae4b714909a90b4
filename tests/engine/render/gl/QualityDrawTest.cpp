#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "GlFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

using engine::Mesh;
using engine::RenderQuality;
using testing_support::GlFixture;

int brightness(glm::ivec3 c) {
    return c.r + c.g + c.b;
}

/// A dark night road seen from a car, to which each test adds the lamps or bright things whose
/// drawing a quality setting changes.
class QualityDrawTest : public GlFixture {
protected:
    void buildNight(const RenderQuality& quality, glm::ivec2 size = {640, 360}) {
        open(size);
        engine->findModule<engine::RenderWorld>()->setQuality(quality);
        engine::Environment env;
        env.ambientColor = {0.03f, 0.03f, 0.05f, 1.0f};
        env.skyTopColor = env.skyHorizonColor = {0.01f, 0.01f, 0.03f, 1.0f};
        env.fogColor = {0.02f, 0.02f, 0.04f, 1.0f};
        env.look = engine::Environment::Look::Night;
        engine->createEntity("Settings").addComponent<engine::RenderSettings>().setEnvironment(env);
        auto& camera = engine->createEntity("Camera");
        camera.setTag("MainCamera");
        camera.transform().setPosition({0.0f, 3.0f, -8.0f});
        camera.transform().lookAt({0.0f, 0.5f, 4.0f});
        camera.addComponent<engine::Camera>();
        addMesh(engine::MeshShapes::plane(60.0f, 200.0f), {0.25f, 0.25f, 0.27f, 1.0f}, {});
    }

    engine::MeshRenderer& addMesh(std::shared_ptr<const engine::Mesh> mesh, engine::Color color,
                                  glm::vec3 position) {
        auto& entity = engine->createEntity("Mesh");
        entity.transform().setPosition(position);
        auto material = std::make_shared<engine::Material>();
        material->setColor(color);
        return entity.addComponent<engine::MeshRenderer>(std::move(mesh), material);
    }

    engine::Light& addSpot(glm::vec3 position, glm::vec3 euler) {
        auto& entity = engine->createEntity("Lamp");
        entity.transform().setPosition(position);
        entity.transform().setEulerAngles(euler);
        auto& light = entity.addComponent<engine::Light>();
        light.setType(engine::Light::Type::Spot);
        light.setIntensity(3.0f);
        light.setRange(30.0f);
        light.setSpotAngle(50.0f);
        return light;
    }

    glm::ivec3 at(const engine::Texture& image, glm::vec3 world) {
        const auto point =
            engine::Camera::main(*engine)->worldToScreenPoint(world, glm::vec2(drawn));
        EXPECT_TRUE(point.has_value());
        return point ? pixel(image, static_cast<int>(point->x), static_cast<int>(point->y))
                     : glm::ivec3(0);
    }

    static RenderQuality highWithout() {
        RenderQuality q = RenderQuality::preset(RenderQuality::Level::High);
        q.bloom = q.lensFlare = false;
        return q;
    }
};

TEST_F(QualityDrawTest, TheLowPresetStillLightsTheRoadAtNightUnderTheHeadlights) {
    int road[2] = {0, 0};
    for (const auto level : {RenderQuality::Level::Low, RenderQuality::Level::High}) {
        const bool low = level == RenderQuality::Level::Low;
        buildNight(RenderQuality::preset(level));
        for (const float x : {-0.7f, 0.7f}) {
            addSpot({x, 0.6f, 2.05f}, {8.0f, 0.0f, 0.0f});
        }
        const engine::Texture image = frame();
        const char* name = low ? "low" : "high";
        EXPECT_EQ(renderer->stats().scenePixels, low ? glm::ivec2(320, 180) : glm::ivec2(640, 360))
            << name;
        // The pair of headlights shades as one lamp.
        EXPECT_EQ(renderer->stats().shadingLamps, 1) << name;
        road[low ? 0 : 1] = brightness(at(image, {0.0f, 0.0f, 9.0f}));
        EXPECT_LT(brightness(at(image, {-25.0f, 0.0f, 30.0f})), 3 * 25) << name << ": roadside";
        TearDown();
    }
    EXPECT_GT(road[0], 3 * 70) << "the road ahead in the headlights, low";
    EXPECT_GT(road[0], road[1] * 9 / 10) << "as bright as the high preset draws it";
}

TEST_F(QualityDrawTest, HighQualityLightsLetEveryLampInTheBudgetShadeAndBasicOnesTheTwoNearest) {
    // Four lamps straight down on four patches of road, two near the camera and two farther.
    const glm::vec3 patches[] = {
        {-3.0f, 0.0f, 2.0f}, {3.0f, 0.0f, 2.0f}, {-3.0f, 0.0f, 14.0f}, {3.0f, 0.0f, 14.0f}};
    for (const bool hq : {true, false}) {
        RenderQuality quality = highWithout();
        quality.hqLights = hq;
        buildNight(quality);
        for (const glm::vec3& p : patches) {
            addSpot(p + glm::vec3(0.0f, 4.0f, 0.0f), {90.0f, 0.0f, 0.0f});
        }
        const engine::Texture image = frame();
        const char* name = hq ? "high-quality lights" : "basic lights";
        EXPECT_EQ(renderer->stats().shadingLamps, hq ? 4 : 2) << name;
        EXPECT_GT(brightness(at(image, patches[0])), 3 * 90) << name << ": a near patch";
        EXPECT_GT(brightness(at(image, patches[1])), 3 * 90) << name << ": a near patch";
        for (const glm::vec3& far : {patches[2], patches[3]}) {
            const int lit = brightness(at(image, far));
            if (hq) {
                EXPECT_GT(lit, 3 * 90) << name << ": a far patch lit by its lamp";
            } else {
                EXPECT_LT(lit, 3 * 30) << name << ": a far patch left to its glow";
            }
        }
        TearDown();
    }
}

TEST_F(QualityDrawTest,
       EachMeshIsShadedByTheLampsThatReachItSoMoreLampsThanTheBudgetLightTheirOwn) {
    // Six patches of pale road, each under a lamp of its own that reaches none of the others;
    // a budget of two lamps a mesh, yet every patch shows lit by its lamp.
    RenderQuality quality = highWithout();
    quality.lampBudget = 2;
    buildNight(quality);
    const glm::vec3 patches[] = {{-5.0f, 0.02f, 4.0f},  {0.0f, 0.02f, 4.0f},  {5.0f, 0.02f, 4.0f},
                                 {-5.0f, 0.02f, 12.0f}, {0.0f, 0.02f, 12.0f}, {5.0f, 0.02f, 12.0f}};
    for (const glm::vec3& p : patches) {
        addMesh(engine::MeshShapes::plane(1.6f, 1.6f), {0.6f, 0.6f, 0.6f, 1.0f}, p);
        addSpot(p + glm::vec3(0.0f, 3.0f, 0.0f), {90.0f, 0.0f, 0.0f}).setRange(8.0f);
    }
    // A patch no lamp reaches stays as dark as the night.
    const glm::vec3 unlit{-2.5f, 0.02f, 8.0f};
    addMesh(engine::MeshShapes::plane(1.6f, 1.6f), {0.6f, 0.6f, 0.6f, 1.0f}, unlit);
    const engine::Texture image = frame();
    EXPECT_EQ(renderer->stats().lampsInView, 6);
    EXPECT_EQ(renderer->stats().shadingLamps, 2) << "the road under them all takes two";
    for (const glm::vec3& p : patches) {
        EXPECT_GT(brightness(at(image, p)), 3 * 90) << "the patch at " << p.x << ", " << p.z;
    }
    EXPECT_LT(brightness(at(image, unlit)), 3 * 30) << "the patch between the lamps";
}

TEST_F(QualityDrawTest, ASpotLampLeavesAMeshWhoseBoxLiesWhollyBehindItUnshaded) {
    // The road (60 m by 200 m round the origin) ends at z = 100; its bounding sphere, 104 m
    // round, reaches past lamps ahead of that end.
    struct Case {
        float lampZ;
        int shading;
    };
    for (const Case c : {Case{100.5f, 0}, Case{99.5f, 1}}) {
        buildNight(highWithout());
        addSpot({0.0f, 0.6f, c.lampZ}, {8.0f, 0.0f, 0.0f});
        static_cast<void>(frame());
        EXPECT_EQ(renderer->stats().lampsInView, 1) << "lamp at z " << c.lampZ;
        EXPECT_EQ(renderer->stats().shadingLamps, c.shading) << "lamp at z " << c.lampZ;
        TearDown();
    }
}

TEST_F(QualityDrawTest, ASpotLampLeavesTheBodyItSitsInUnshaded) {
    // A car's body round its headlight, past the end of the road so that nothing else is in
    // the lamp's reach: the body's nose just ahead of the lamp is the lamp's housing.
    struct Case {
        float noseAhead;
        int shading;
    };
    constexpr float kLampZ = 100.5f;
    for (const Case c : {Case{0.015f, 0}, Case{0.5f, 1}}) {
        buildNight(highWithout());
        addSpot({0.0f, 0.6f, kLampZ}, {0.0f, 0.0f, 0.0f});
        addMesh(engine::MeshShapes::box({1.8f, 1.2f, 4.2f}), {0.5f, 0.5f, 0.5f, 1.0f},
                {0.0f, 0.6f, kLampZ + c.noseAhead - 2.1f});
        static_cast<void>(frame());
        EXPECT_EQ(renderer->stats().lampsInView, 1) << "nose " << c.noseAhead << " m ahead";
        EXPECT_EQ(renderer->stats().shadingLamps, c.shading)
            << "nose " << c.noseAhead << " m ahead";
        TearDown();
    }
}

TEST_F(QualityDrawTest, AMeshLeftUnlitByLampsStaysAsDarkAsTheNightUnderALamp) {
    int patch[2] = {0, 0};
    for (const bool litByLamps : {true, false}) {
        buildNight(highWithout());
        const glm::vec3 at{0.0f, 0.02f, 8.0f};
        addMesh(engine::MeshShapes::plane(4.0f, 4.0f), {0.6f, 0.6f, 0.6f, 1.0f}, at)
            .setLitByLamps(litByLamps);
        addSpot(at + glm::vec3(0.0f, 4.0f, 0.0f), {90.0f, 0.0f, 0.0f});
        const engine::Texture image = frame();
        patch[litByLamps ? 1 : 0] = brightness(this->at(image, at));
        TearDown();
    }
    EXPECT_GT(patch[1], 3 * 90) << "lit by the lamp above it";
    EXPECT_LT(patch[0], 3 * 30) << "left unlit by lamps";
}

TEST_F(QualityDrawTest, EachPartOfAMeshIsShadedByTheLampsThatReachThatPart) {
    // A mesh of two boxes (as the trees and buildings of one stretch of roadside), past the
    // end of the road: one part beside and behind a spot lamp, out of its cone, and another
    // part either out of the cone too or just ahead of the lamp. The parts' one box holds
    // the lamp; each part's own box tells whether the lamp reaches that part.
    struct Case {
        glm::vec3 other;
        int shading;
    };
    constexpr glm::vec3 kLamp{0.0f, 0.6f, 100.5f};
    for (const Case c : {Case{{30.0f, 0.5f, 105.0f}, 0}, Case{{0.0f, 0.5f, 106.0f}, 1}}) {
        buildNight(highWithout());
        addSpot(kLamp, {0.0f, 0.0f, 0.0f});
        Mesh::Data data;
        std::vector<Mesh::Submesh> parts;
        for (const glm::vec3& at : {glm::vec3(-30.0f, 0.5f, 92.0f), c.other}) {
            const auto box = engine::MeshShapes::box({1.0f, 1.0f, 1.0f});
            const auto first = static_cast<std::uint32_t>(data.positions.size());
            parts.push_back({static_cast<std::uint32_t>(data.indices.size()),
                             static_cast<std::uint32_t>(box->indices().size())});
            for (const glm::vec3& p : box->positions()) {
                data.positions.push_back(p + at);
            }
            data.normals.insert(data.normals.end(), box->normals().begin(), box->normals().end());
            data.uvs.insert(data.uvs.end(), box->uvs().begin(), box->uvs().end());
            for (const std::uint32_t i : box->indices()) {
                data.indices.push_back(first + i);
            }
        }
        data.submeshes = parts;
        auto& entity = engine->createEntity("Roadside");
        auto material = std::make_shared<engine::Material>();
        entity
            .addComponent<engine::MeshRenderer>(
                std::make_shared<const Mesh>("Roadside", std::move(data)), material)
            .setSharedMaterials({material, material});
        static_cast<void>(frame());
        EXPECT_EQ(renderer->stats().shadingLamps, c.shading) << "other part at " << c.other.x;
        TearDown();
    }
}

TEST_F(QualityDrawTest, ADistantMeshIsCulledAndLitByItsOwnBox) {
    // A red box on the road under a lamp, drawn as the distant mesh of a renderer whose full
    // mesh lies 300 m off to the side, out of the view, and high above, behind the lamp.
    buildNight(highWithout());
    const glm::vec3 at{0.0f, 0.5f, 20.0f};
    const auto box = engine::MeshShapes::box({2.0f, 1.0f, 2.0f});
    Mesh::Data aside{box->positions(), box->normals(), box->uvs(), box->indices(), {}};
    for (glm::vec3& p : aside.positions) {
        p += glm::vec3(300.0f, 10.0f, 0.0f);
    }
    addMesh(std::make_shared<const Mesh>("Aside", std::move(aside)), {1.0f, 0.0f, 0.0f, 1.0f}, at)
        .addDistantMesh(100.0f, box);
    addSpot(at + glm::vec3(0.0f, 4.5f, 0.0f), {90.0f, 0.0f, 0.0f});
    const engine::Texture image = frame();
    const glm::ivec3 top = this->at(image, at + glm::vec3(0.0f, 0.5f, 0.0f));
    EXPECT_GT(top.r, 150) << "drawn, and lit by the lamp above it";
    EXPECT_LT(top.g, top.r / 4) << "the red box, not the road behind it";
    EXPECT_EQ(renderer->stats().shadingLamps, 1);
}

TEST_F(QualityDrawTest, TwoLampsSideBySideShiningAlikeShadeAsOneLampAsBrightAsBoth) {
    // A car's pair of headlights on the road ahead, against one lamp alone; lamps farther apart
    // or aimed apart stay two.
    struct Case {
        const char* name;
        float gap;
        float yaw;
        int lamps;
        int shading;
    };
    const Case cases[] = {{"no lamp", 0.0f, 0.0f, 0, 0},
                          {"one lamp", 0.0f, 0.0f, 1, 1},
                          {"a pair side by side", 1.2f, 0.0f, 2, 1},
                          {"two lamps 6 m apart", 6.0f, 0.0f, 2, 2},
                          {"a pair aimed apart", 1.2f, 20.0f, 2, 2}};
    int road[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        buildNight(highWithout());
        for (int lamp = 0; lamp < c.lamps; ++lamp) {
            const float side = c.lamps == 1 ? 0.0f : (lamp == 0 ? -0.5f : 0.5f);
            addSpot({side * c.gap, 0.6f, 2.05f}, {8.0f, lamp == 1 ? c.yaw : 0.0f, 0.0f})
                .setIntensity(1.5f);
        }
        const engine::Texture image = frame();
        EXPECT_EQ(renderer->stats().shadingLamps, c.shading) << c.name;
        EXPECT_EQ(renderer->stats().lampsInView, c.shading) << c.name;
        road[i] = brightness(at(image, {0.0f, 0.0f, 12.0f}));
        TearDown();
    }
    const int one = road[1] - road[0];
    EXPECT_GT(one, 3 * 15) << "the road ahead under one lamp";
    EXPECT_NEAR(road[2] - road[0], 2 * one, one / 5) << "the pair lights it as both lamps do";
}

TEST_F(QualityDrawTest, BloomSpreadsAGlowRoundABrightThingThatIsNotThereWithoutIt) {
    int beside[2] = {0, 0};
    int inside[2] = {0, 0};
    for (const bool bloom : {false, true}) {
        RenderQuality quality = highWithout();
        quality.bloom = bloom;
        buildNight(quality);
        auto& sign = addMesh(engine::MeshShapes::box({2.0f, 2.0f, 0.2f}), {1.0f, 1.0f, 1.0f, 1.0f},
                             {0.0f, 2.0f, 10.0f});
        sign.material().setUnlit(true);
        // The second frame refills the glow made by the first.
        frame();
        const engine::Texture image = frame();
        inside[bloom ? 1 : 0] = brightness(at(image, {0.0f, 2.0f, 9.9f}));
        beside[bloom ? 1 : 0] = brightness(at(image, {1.35f, 2.0f, 9.9f}));
        TearDown();
    }
    EXPECT_GT(inside[0], 3 * 240) << "the sign itself is white without bloom";
    EXPECT_GT(inside[1], 3 * 240) << "and with it: the glow adds to the scene, never hides it";
    EXPECT_LT(beside[0], 3 * 20) << "without bloom the night beside the sign stays dark";
    EXPECT_GT(beside[1], beside[0] + 3 * 15) << "with bloom the sign's glow spills over";
}

TEST_F(QualityDrawTest, BloomAddsItsGlowOnlyWhereItReachesAndLeavesTheRestOfTheNightAsDrawn) {
    std::vector<engine::Texture> images;
    long long glowPixels[2] = {0, 0};
    for (const bool bloom : {false, true}) {
        RenderQuality quality = highWithout();
        quality.bloom = bloom;
        buildNight(quality);
        // A small white sign up and to the left: its glow reaches a few cells round it.
        auto& sign = addMesh(engine::MeshShapes::box({1.0f, 1.0f, 0.2f}), {1.0f, 1.0f, 1.0f, 1.0f},
                             {-3.0f, 3.5f, 10.0f});
        sign.material().setUnlit(true);
        images.push_back(frame());
        glowPixels[bloom ? 1 : 0] = renderer->stats().glowPixels;
        if (bloom) {
            EXPECT_GT(brightness(at(images[1], {-2.35f, 3.5f, 9.9f})),
                      brightness(at(images[0], {-2.35f, 3.5f, 9.9f})) + 3 * 15)
                << "the glow beside the sign";
        }
        TearDown();
    }
    EXPECT_EQ(glowPixels[0], 0) << "no glow without bloom";
    EXPECT_GT(glowPixels[1], 0);
    EXPECT_LT(glowPixels[1], 640 * 360 / 4) << "the sign's glow reaches a small part of the view";
    // The road and the night far from the sign are drawn exactly as without bloom.
    int changed = 0;
    for (int y = 0; y < drawn.y; ++y) {
        for (int x = drawn.x / 2; x < drawn.x; ++x) {
            changed += GlFixture::pixel(images[0], x, y) != GlFixture::pixel(images[1], x, y);
        }
    }
    EXPECT_EQ(changed, 0) << "pixels changed on the right half, far from the sign";
}

TEST_F(QualityDrawTest, BloomAddsTheGlowOfTheFrameItShowsAndHidesNothingOfTheSceneAtFullSize) {
    // A grey wall lit by nothing but itself fills the window behind a white sign; between two
    // frames the sign moves from the left to the right. Drawn with and without bloom at the
    // window size the game opens with.
    constexpr glm::vec3 kLeft{-4.0f, 3.0f, 10.0f};
    constexpr glm::vec3 kRight{4.0f, 3.0f, 10.0f};
    constexpr glm::vec3 kBeside{0.9f, 0.0f, -0.1f};
    std::vector<engine::Texture> images;
    for (const bool bloom : {false, true}) {
        RenderQuality quality = highWithout();
        quality.bloom = bloom;
        buildNight(quality, {1280, 720});
        addMesh(engine::MeshShapes::box({200.0f, 200.0f, 0.2f}), {0.5f, 0.5f, 0.5f, 1.0f},
                {0.0f, 3.0f, 14.0f})
            .material()
            .setUnlit(true);
        auto& sign =
            addMesh(engine::MeshShapes::box({1.5f, 1.5f, 0.2f}), {1.0f, 1.0f, 1.0f, 1.0f}, kLeft);
        sign.material().setUnlit(true);
        frame();
        sign.entity().transform().setPosition(kRight);
        images.push_back(frame());
        if (bloom) {
            EXPECT_GT(brightness(at(images[1], kRight + kBeside)),
                      brightness(at(images[0], kRight + kBeside)) + 3 * 15)
                << "the sign's glow where it is now";
            EXPECT_EQ(at(images[1], kLeft + kBeside), at(images[0], kLeft + kBeside))
                << "no glow left where the sign was a frame before";
        }
        TearDown();
    }
    int darkened = 0;
    for (int y = 0; y < drawn.y; ++y) {
        for (int x = 0; x < drawn.x; ++x) {
            const glm::ivec3 lost =
                GlFixture::pixel(images[0], x, y) - GlFixture::pixel(images[1], x, y);
            darkened += glm::any(glm::greaterThan(lost, glm::ivec3(1)));
        }
    }
    EXPECT_EQ(darkened, 0) << "pixels darker with bloom: the glow only ever adds to the scene";
}

TEST_F(QualityDrawTest, BloomAddsNoGlowToADarkNightAndGlowOverAllOfABrightView) {
    RenderQuality quality = highWithout();
    quality.bloom = true;
    buildNight(quality);
    frame();
    EXPECT_EQ(renderer->stats().glowPixels, 0) << "nothing bright on a dark night";
    TearDown();
    buildNight(quality);
    // A white wall right in front of the camera fills the view.
    auto& wall = addMesh(engine::MeshShapes::box({200.0f, 200.0f, 0.2f}), {1.0f, 1.0f, 1.0f, 1.0f},
                         {0.0f, 3.0f, -6.0f});
    wall.material().setUnlit(true);
    frame();
    EXPECT_EQ(renderer->stats().glowPixels, static_cast<long long>(drawn.x) * drawn.y);
}

TEST_F(QualityDrawTest, ALampShiningAtTheCameraFlaresAcrossTheViewWithLensFlaresOn) {
    int ghost[2] = {0, 0};
    for (const bool flare : {false, true}) {
        RenderQuality quality = highWithout();
        quality.lensFlare = flare;
        buildNight(quality);
        // An oncoming car's headlight up and to the right, shining back at the camera.
        addSpot({4.0f, 2.5f, 12.0f}, {0.0f, 180.0f, 0.0f}).setSpotAngle(80.0f);
        const engine::Texture image = frame();
        // The flare's ghosts lie on the line from the lamp through the middle of the view, so
        // one shows low on the left, far from the lamp, where the night is otherwise dark.
        const auto lamp = engine::Camera::main(*engine)->worldToScreenPoint({4.0f, 2.5f, 12.0f},
                                                                            glm::vec2(drawn));
        ASSERT_TRUE(lamp.has_value());
        const glm::vec2 middle = glm::vec2(drawn) * 0.5f;
        const glm::vec2 mirrored = middle - (glm::vec2(*lamp) - middle) * 0.55f;
        int sum = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                sum += brightness(pixel(image, static_cast<int>(mirrored.x) + dx,
                                        static_cast<int>(mirrored.y) + dy));
            }
        }
        ghost[flare ? 1 : 0] = sum / 25;
        TearDown();
    }
    EXPECT_GT(ghost[1], ghost[0] + 3 * 10) << "a flare ghost where the night was dark";
}

TEST_F(QualityDrawTest, AtFullScaleWithoutEffectsTheSceneIsCopiedWholeWithNearThingsInFront) {
    buildNight(highWithout());
    // Solid things draw nearest first, so the far box comes after the near one and only a
    // depth test keeps it behind.
    auto& near = addMesh(engine::MeshShapes::box({1.0f, 1.0f, 0.2f}), {1.0f, 0.0f, 0.0f, 1.0f},
                         {0.0f, 2.0f, 2.0f});
    auto& far = addMesh(engine::MeshShapes::box({6.0f, 6.0f, 0.2f}), {0.0f, 1.0f, 0.0f, 1.0f},
                        {0.0f, 2.0f, 12.0f});
    near.material().setUnlit(true);
    far.material().setUnlit(true);
    const engine::Texture image = frame();
    EXPECT_EQ(renderer->stats().scenePixels, drawn);
    const glm::ivec3 front = at(image, {0.0f, 2.0f, 1.9f});
    EXPECT_GT(front.r, 250) << "the near box";
    EXPECT_LT(front.g, 5) << "the near box, with the far one hidden behind it";
    const glm::ivec3 behind = at(image, {2.5f, 2.0f, 11.9f});
    EXPECT_GT(behind.g, 250) << "the far box beside the near one";
    EXPECT_LT(behind.r, 5) << "the far box beside the near one";
}

TEST_F(QualityDrawTest, TheSceneScaledUpReachesEveryEdgeOfTheWindow) {
    for (const auto level : {RenderQuality::Level::Low, RenderQuality::Level::Medium}) {
        buildNight(RenderQuality::preset(level));
        // A wall two metres in front of the camera, nearer than the road below, fills the whole
        // view with one flat colour.
        auto& wall = addMesh(engine::MeshShapes::box({200.0f, 200.0f, 0.2f}),
                             {1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 3.0f, -6.0f});
        wall.material().setUnlit(true);
        const engine::Texture image = frame();
        int wrong = 0;
        for (int y = 0; y < drawn.y; ++y) {
            for (int x = 0; x < drawn.x; ++x) {
                const glm::ivec3 c = pixel(image, x, y);
                wrong += std::abs(c.r - 255) > 2 || std::abs(c.g - 128) > 2 || c.b > 2 ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels not the wall's colour, preset " << static_cast<int>(level);
        TearDown();
    }
}

TEST_F(QualityDrawTest, TheUiStaysSharpAtFullResolutionWhileTheSceneIsDrawnSmaller) {
    buildNight(RenderQuality::preset(RenderQuality::Level::Low));
    auto& canvas = engine->createEntity("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& box = engine->createEntity("Box", &canvas);
    auto& rect = box.addComponent<engine::RectTransform>();
    rect.setAnchorMin({0.0f, 0.0f});
    rect.setAnchorMax({0.0f, 0.0f});
    rect.setPivot({0.0f, 0.0f});
    // The 1280 x 720 reference on a 640 x 360 window: the box covers pixels 101 to 150.
    rect.setAnchoredPosition({202.0f, 202.0f});
    rect.setSizeDelta({100.0f, 100.0f});
    box.addComponent<engine::Image>().setColor({1.0f, 1.0f, 1.0f, 1.0f});
    const engine::Texture image = frame();
    ASSERT_EQ(renderer->stats().scenePixels, glm::ivec2(320, 180));
    // A step of one pixel from the dark scene to the white box: nothing scaled the UI up.
    EXPECT_GT(brightness(pixel(image, 101, 120)), 3 * 245) << "the box's first column";
    EXPECT_LT(brightness(pixel(image, 100, 120)), 3 * 40) << "the scene just left of it";
    EXPECT_GT(brightness(pixel(image, 150, 120)), 3 * 245) << "the box's last column";
    EXPECT_LT(brightness(pixel(image, 151, 120)), 3 * 40) << "the scene just right of it";
}

}  // namespace
