/*
 * Draws small scenes with the renderer and checks the pixels it gives back: lamps at night, snow,
 * text, mesh copies that share a draw, and the sky. Each test opens a window, fills the fixture's
 * engine with entities, calls frame() and then reads the returned image. The road tests turn world
 * points into pixels with onScreen(), which asks the live engine for its main camera, so those
 * reads must come before TearDown(). Tests that loop call TearDown() at the end of a pass to start
 * the next one with a fresh window.
 */
#include <algorithm>

#include <glm/glm.hpp>

#include "GlFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/TextMesh.hpp"

namespace {

using testing_support::GlFixture;

constexpr engine::Color kAsphalt{0.25f, 0.25f, 0.27f, 1.0f};
constexpr engine::Color kGrass{0.2f, 0.5f, 0.2f, 1.0f};

// The sum runs from 0 to 765. Limits written as 3 * n therefore read as a mean channel level of n.
int brightness(glm::ivec3 c) {
    return c.r + c.g + c.b;
}

// Scales 0..1 to the nearest byte and drops alpha, so 0.6 becomes 153 and 0.2 becomes 51.
glm::ivec3 bytes(engine::Color c) {
    return glm::ivec3(glm::round(glm::vec3(c.r, c.g, c.b) * 255.0f));
}

// The largest channel difference decides, not the sum: with a tolerance of 2, (10,10,10) is near
// (12,8,11) but not (13,10,10).
bool near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
    const glm::ivec3 d = glm::abs(a - b);
    return std::max({d.r, d.g, d.b}) <= tolerance;
}

/// A road on grass seen from behind a car-sized box, as a race shows it.
class SceneDrawTest : public GlFixture {
protected:
    // The car's box spans x -1 to 1, y 0 to 1 and z -2 to 2, and the asphalt spans x -4 to 4. The
    // tests choose their lamp places and sample points by these edges, so a change of size here
    // must be followed there.
    void buildRoad(const engine::Environment& environment) {
        open({640, 360});
        engine->createEntity("Settings")
            .addComponent<engine::RenderSettings>()
            .setEnvironment(environment);
        auto& camera = engine->createEntity("Camera");
        camera.setTag("MainCamera");
        camera.transform().setPosition({0.0f, 3.0f, -8.0f});
        camera.transform().lookAt({0.0f, 0.5f, 4.0f});
        camera.addComponent<engine::Camera>();
        addMesh(engine::MeshShapes::box({2.0f, 1.0f, 4.0f}), {0.2f, 0.3f, 0.9f, 1.0f},
                {0.0f, 0.5f, 0.0f});
        addMesh(engine::MeshShapes::plane(8.0f, 200.0f), kAsphalt, {0.0f, 0.0f, 0.0f});
        // The grass also runs under the road, so it lies a centimetre lower; at the same height
        // the two planes would compete for the same depth.
        addMesh(engine::MeshShapes::plane(60.0f, 200.0f), kGrass, {0.0f, -0.01f, 0.0f});
    }

    void addMesh(std::shared_ptr<const engine::Mesh> mesh, engine::Color color,
                 glm::vec3 position) {
        auto& entity = engine->createEntity("Mesh");
        entity.transform().setPosition(position);
        // A new material for every call keeps these meshes from sharing one, which the draw count
        // in the copies test relies on.
        auto material = std::make_shared<engine::Material>();
        material->setColor(color);
        entity.addComponent<engine::MeshRenderer>(std::move(mesh), material);
    }

    engine::Light& addLight(engine::Light::Type type, glm::vec3 position, glm::vec3 euler) {
        auto& entity = engine->createEntity("Lamp");
        entity.transform().setPosition(position);
        entity.transform().setEulerAngles(euler);
        auto& light = entity.addComponent<engine::Light>();
        light.setType(type);
        return light;
    }

    /// Where a world point shows on the drawn frame, in pixels from the bottom-left.
    glm::ivec2 onScreen(glm::vec3 world) {
        const auto point =
            engine::Camera::main(*engine)->worldToScreenPoint(world, glm::vec2(drawn));
        // A failed EXPECT doesn't stop the test, so the next line still has to cope with an empty
        // point and falls back to pixel (0, 0).
        EXPECT_TRUE(point.has_value());
        return point ? glm::ivec2(glm::vec2(*point)) : glm::ivec2(0);
    }

    // All the colours are near black, so that anything bright in the picture comes from a lamp.
    // The brightest, the horizon, sums to about 46 of 765.
    static engine::Environment night() {
        engine::Environment env;
        env.ambientColor = {0.03f, 0.03f, 0.05f, 1.0f};
        env.skyTopColor = {0.01f, 0.01f, 0.04f, 1.0f};
        env.skyHorizonColor = {0.04f, 0.04f, 0.1f, 1.0f};
        env.fogColor = {0.03f, 0.03f, 0.06f, 1.0f};
        env.look = engine::Environment::Look::Night;
        return env;
    }
};

TEST_F(SceneDrawTest, NightIsDarkWhereNoLampShinesAndTheHeadlightsLightTheRoad) {
    buildRoad(night());
    for (const float x : {-0.7f, 0.7f}) {
        // The lamps sit 5 cm ahead of the car's front at z 2, outside its box. Tilted 8 degrees
        // down from a height of 0.6, their axis meets the road about 4.3 m ahead, near z 6.3; the
        // road sampled at z 9 is some 3 degrees off that axis.
        auto& headlight = addLight(engine::Light::Type::Spot, {x, 0.6f, 2.05f}, {8.0f, 0.0f, 0.0f});
        headlight.setIntensity(3.0f);
        headlight.setRange(40.0f);
        headlight.setSpotAngle(60.0f);
        auto& brake = addLight(engine::Light::Type::Point, {x, 0.6f, -2.05f}, {0.0f, 0.0f, 0.0f});
        brake.setColor({1.0f, 0.1f, 0.1f, 1.0f});
        brake.setIntensity(2.0f);
        // Four metres keeps the red light away from the road sampled at z 9, 11 m off.
        brake.setRange(4.0f);
    }
    const engine::Texture image = frame();

    const glm::ivec3 litRoad =
        pixel(image, onScreen({0.0f, 0.0f, 9.0f}).x, onScreen({0.0f, 0.0f, 9.0f}).y);
    const glm::ivec3 darkGrass =
        pixel(image, onScreen({-25.0f, 0.0f, 30.0f}).x, onScreen({-25.0f, 0.0f, 30.0f}).y);
    const glm::ivec2 brakeAt = onScreen({0.7f, 0.6f, -2.05f});
    const glm::ivec3 brakeGlow = pixel(image, brakeAt.x, brakeAt.y);
    EXPECT_GT(brightness(litRoad), 3 * 90) << "the road ahead in the headlights";
    EXPECT_LT(brightness(darkGrass), 3 * 25) << "the roadside away from every lamp";
    EXPECT_GT(brakeGlow.r, 180) << "a lit brake light glows red";
    // Red alone over 180 would also pass for a white spot; the lead over green rules that out.
    EXPECT_GT(brakeGlow.r, brakeGlow.g + 60) << "a lit brake light glows red";
}

TEST_F(SceneDrawTest, SnowWhitensTheRoadsideButLeavesTheAsphaltDark) {
    for (const auto look : {engine::Environment::Look::ClearDay, engine::Environment::Look::Snow}) {
        engine::Environment env;
        env.look = look;
        buildRoad(env);
        addLight(engine::Light::Type::Directional, {}, {50.0f, 30.0f, 0.0f}).setIntensity(0.8f);
        const engine::Texture image = frame();
        const glm::ivec2 grassAt = onScreen({-12.0f, 0.0f, 20.0f});
        // The view line from the camera to this point passes the car's front at a height of about
        // 1.1, just over its 1 m roof, so the asphalt isn't hidden.
        const glm::ivec2 roadAt = onScreen({-2.0f, 0.0f, 8.0f});
        const glm::ivec3 grass = pixel(image, grassAt.x, grassAt.y);
        const glm::ivec3 road = pixel(image, roadAt.x, roadAt.y);
        const bool snow = look == engine::Environment::Look::Snow;
        // One condition serves both looks: it must hold in snow and fail on a clear day. The
        // grass's own red and blue are just 0.2, so both being over 200 means it has been
        // whitened.
        EXPECT_EQ(grass.r > 200 && grass.b > 200, snow)
            << (snow ? "snow" : "clear day") << ": grass " << grass.r << "," << grass.g << ","
            << grass.b;
        EXPECT_LT(brightness(road), 3 * 140) << (snow ? "snow" : "clear day") << ": asphalt";
        // The test framework calls TearDown() once more after the body, so it has to bear being
        // called with nothing left open.
        TearDown();
    }
}

TEST_F(SceneDrawTest, TextInTheSceneIsDrawnCentredOnItsAnchorUnderTheSky) {
    engine::Environment env;
    // With no ambient light and no lamp, the letters can pass the brightness check below only if
    // they are drawn without shading.
    env.ambientColor = {0.0f, 0.0f, 0.0f, 1.0f};
    env.skyTopColor = env.skyHorizonColor = env.fogColor = {0.0f, 0.0f, 0.0f, 1.0f};
    open({640, 360});
    engine->createEntity("Settings").addComponent<engine::RenderSettings>().setEnvironment(env);
    auto& camera = engine->createEntity("Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0.0f, 0.0f, -3.0f});
    camera.addComponent<engine::Camera>();
    auto& plate = engine->createEntity("Plate");
    auto& text = plate.addComponent<engine::TextMesh>("34 RUSH");
    text.setAnchor(engine::TextAnchor::MiddleCenter);
    text.setCharacterSize(0.5f);
    const engine::Texture image = frame();
    // The camera's clear colour is blue; the scene's black sky covers it.
    EXPECT_LT(brightness(pixel(image, 5, image.height() - 5)), 30) << "the sky";
    int lit = 0;
    int leftLit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Over 600 of 765 means a mean channel level above 200, which leaves out the dimmer
            // blended edges of the letters.
            const bool on = brightness(pixel(image, x, y)) > 600;
            lit += on ? 1 : 0;
            leftLit += on && x < image.width() / 2 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 2000) << "the plate's letters";
    // The limits are loose because the two halves of the text don't hold equal ink. Text starting
    // at the anchor instead would leave almost nothing lit on the left.
    EXPECT_GT(leftLit, lit / 4) << "centred on its anchor";
    EXPECT_LT(leftLit, lit * 3 / 4) << "centred on its anchor";
}

TEST_F(SceneDrawTest, CopiesOfAMeshWithOneMaterialShareADrawAndEachStandsAndTurnsAsItsOwn) {
    buildRoad(engine::Environment{});
    // A red bar, long across x, in five copies: four along the road and one turned along it.
    const auto bar = engine::MeshShapes::box({2.0f, 1.0f, 0.5f});
    // All five bars hold this same material and the same mesh pointer, which is what lets them go
    // into one draw.
    auto red = std::make_shared<engine::Material>();
    red->setColor({0.9f, 0.05f, 0.05f, 1.0f});
    const glm::vec3 places[] = {
        {-6.0f, 0.5f, 12.0f}, {-3.0f, 0.5f, 18.0f}, {3.0f, 0.5f, 18.0f}, {6.0f, 0.5f, 12.0f}};
    for (const glm::vec3& place : places) {
        auto& copy = engine->createEntity("Bar");
        copy.transform().setPosition(place);
        copy.addComponent<engine::MeshRenderer>(bar, red);
    }
    const glm::vec3 turnedAt{0.0f, 0.5f, 26.0f};
    auto& turned = engine->createEntity("Turned Bar");
    turned.transform().setPosition(turnedAt);
    turned.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    turned.addComponent<engine::MeshRenderer>(bar, red);

    const engine::Texture image = frame();
    auto isRed = [&](glm::vec3 world) {
        const glm::ivec3 c = pixel(image, onScreen(world).x, onScreen(world).y);
        // A ratio works however dim the scene is, and no lamp is added here. The bar's colour
        // gives 0.9 against 2 * 0.1, while the asphalt gives 0.25 against 2 * 0.52 and fails.
        return c.r > 2 * (c.g + c.b);
    };
    // The car, the asphalt and the grass have a material each; the bars share one draw.
    EXPECT_EQ(renderer->stats().meshDraws, 4);
    for (const glm::vec3& place : places) {
        EXPECT_TRUE(isRed(place)) << "a bar at x " << place.x;
        // A bar reaches 1 m either side of its centre, so 0.8 m along x is still on it.
        EXPECT_TRUE(isRed(place + glm::vec3(0.8f, 0.0f, 0.0f))) << "its length across the road";
    }
    EXPECT_FALSE(isRed({0.0f, 0.0f, 15.0f})) << "the road between the bars";
    // After the quarter turn the bar reaches 1 m along z but just 0.25 m along x, so 0.9 m is on
    // it one way and off it the other.
    EXPECT_TRUE(isRed(turnedAt + glm::vec3(0.0f, 0.0f, -0.9f))) << "the turned bar lies along";
    EXPECT_FALSE(isRed(turnedAt + glm::vec3(0.9f, 0.0f, 0.0f))) << "and not across the road";
}

TEST_F(SceneDrawTest, TheSkyFillsAnEmptyViewFromItsTopDownThroughTheHorizonIntoTheFog) {
    engine::Environment env;
    env.skyTopColor = {0.1f, 0.2f, 0.6f, 1.0f};
    env.skyHorizonColor = {0.6f, 0.5f, 0.3f, 1.0f};
    env.fogColor = {0.3f, 0.6f, 0.2f, 1.0f};
    const glm::ivec3 top = bytes(env.skyTopColor);
    const glm::ivec3 fog = bytes(env.fogColor);
    // The cameras below keep their default clear colour, so a default-made one tells which colour
    // would show where no sky was drawn.
    const glm::ivec3 clear = bytes(engine::Camera().clearColor());
    // Level, looking down, looking up, and tilted.
    const glm::vec3 turns[] = {
        {0.0f, 0.0f, 0.0f}, {25.0f, 40.0f, 0.0f}, {-35.0f, 0.0f, 0.0f}, {4.0f, -70.0f, 25.0f}};
    int fogSeen = 0;
    int topSeen = 0;
    int glowSeen = 0;
    for (const glm::vec3& turn : turns) {
        open({320, 180});
        engine->createEntity("Settings").addComponent<engine::RenderSettings>().setEnvironment(env);
        engine::RenderQuality quality;
        // Bloom would add light to the picture and upset the matches to within 2 levels.
        quality.bloom = false;
        engine->findModule<engine::RenderWorld>()->setQuality(quality);
        auto& entity = engine->createEntity("Camera");
        entity.setTag("MainCamera");
        entity.transform().setEulerAngles(turn);
        const auto& camera = entity.addComponent<engine::Camera>();
        const engine::Texture image = frame();
        // Every fourth pixel each way gives 80 x 45 = 3600 rays a turn.
        for (int y = 0; y < drawn.y; y += 4) {
            for (int x = 0; x < drawn.x; x += 4) {
                // Half a pixel is added to aim through the pixel's centre. The ray has unit
                // length, so its y is the sine of its angle above the horizon: 0.46 is about 27
                // degrees up and -0.06 about 3.4 degrees down.
                const glm::vec3 ray = glm::normalize(
                    camera.screenPointToRay(glm::vec2(x, y) + 0.5f, glm::vec2(drawn)).direction);
                const glm::ivec3 c = pixel(image, x, y);
                const auto where = testing::Message()
                                   << "turn " << turn.x << "," << turn.y << "," << turn.z
                                   << ", pixel " << x << "," << y << ", ray height " << ray.y
                                   << ": " << c.r << "," << c.g << "," << c.b;
                // ASSERT ends the test at the first wrong pixel instead of reporting thousands.
                // Rays between the bands below, where colours blend, get this check alone.
                ASSERT_FALSE(near(c, clear, 2)) << where << " shows the clear colour";
                // Wholly in the fog below the horizon; wholly the top's colour high up.
                if (ray.y < -0.06f) {
                    ++fogSeen;
                    ASSERT_TRUE(near(c, fog, 2)) << where;
                } else if (ray.y > 0.46f) {
                    ++topSeen;
                    ASSERT_TRUE(near(c, top, 2)) << where;
                } else if (ray.y > -0.015f && ray.y < 0.0f) {
                    // Just under the horizon the sky still shows through the fog.
                    ++glowSeen;
                    // The fog's red is about 77 and the horizon's 153, so a red more than 8 above
                    // the fog's shows the horizon still mixed in.
                    ASSERT_GT(c.r, fog.r + 8) << where;
                }
            }
        }
        TearDown();
    }
    // The checks above run only for rays that fall in their band; these counts make sure that
    // enough did, so the test can't pass by checking nothing.
    EXPECT_GT(fogSeen, 100);
    EXPECT_GT(topSeen, 100);
    EXPECT_GT(glowSeen, 10);
}

}  // namespace
