/*
 * Covers what can be changed on a car: suspension and tuning, their storage, horn and engine
 * sounds, headlights, wheels and the audio sources made for it. Stored values live in the
 * fixture's store under the car's name followed by a word for the setting, so two cars of one name
 * share them, and several tests save or write under that name and then load into a newly built
 * car. Horn, engine sound and headlights are read after at least one simulation step, because the
 * controller brings them up to date as it runs. Tests that build several cars in turn hide the
 * earlier ones.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VehicleFixture.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "platform/vehicle/StoredColor.hpp"
#include "platform/vehicle/StoredTuning.hpp"
#include "platform/vehicle/VehicleAudio.hpp"
#include "platform/vehicle/WheelChange.hpp"

namespace {

using platform::vehicle::DrivetrainMode;
using platform::vehicle::VehicleBlueprint;
using platform::vehicle::VehicleController;
using platform::vehicle::VehicleSettings;

// Starts the stored keys of these tests. A car built under another name would not find them.
constexpr const char* kCarName = "2-BMW-1.18(Clone)";

VehicleBlueprint named(const std::string& name) {
    VehicleBlueprint blueprint;
    blueprint.name = name;
    return blueprint;
}

class CustomizationTest : public vehicle_test::VehicleFixture {
protected:
    // Joins without a separator, so an underscore belongs to the word: key("_ABS") has one and
    // key("NOS") does not.
    [[nodiscard]] std::string key(const std::string& word) const { return kCarName + word; }
};

TEST_F(CustomizationTest, SuspensionDistanceOfZeroOrLessBecomesFiveCentimetres) {
    VehicleController& controller = car(named(kCarName));
    auto& extraHolder = engine.createEntity("Extra Rear", &controller.entity());
    auto& extra = extraHolder.addComponent<engine::WheelCollider>();
    // The extra wheel has a collider but no model, so code that walks the wheels cannot count on a
    // model being there.
    controller.setExtraRearWheels({{&extra, nullptr}});
    struct Case {
        const char* name;
        float asked;
        float expected;
    };
    // Not a number is a case of its own because it compares false with everything, so a plain test
    // for zero or less would let it through.
    const Case cases[] = {{"zero", 0.0f, 0.05f},
                          {"negative", -0.3f, 0.05f},
                          {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.05f},
                          {"usable", 0.25f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.setFrontSuspensionDistance(c.asked);
        controller.setRearSuspensionDistance(c.asked + 0.0f);
        // Covers the front, rear and extra wheels in one pass, the extra one having to follow the
        // rear setting.
        for (const auto& wheel : controller.allWheels()) {
            EXPECT_FLOAT_EQ(wheel.collider->suspensionDistance(), c.expected)
                << wheel.collider->entity().name();
        }
        // The two ordinary rear wheels plus the one added above.
        EXPECT_EQ(controller.rearWheels().size(), 3u) << "the extra rear wheel is a rear wheel";
    }
}

// A full set of tuning values to apply to a car and to expect back. The front and rear numbers
// differ in each pair, so an axle mix-up fails the comparison. Camber, travel, springs and dampers
// stand outside settings because they are set per axle or per wheel.
struct Tuned {
    float frontCamber = -2.5f;
    float rearCamber = -1.0f;
    float frontTravel = 0.25f;
    float rearTravel = 0.15f;
    float frontSpring = 52000.0f;
    float rearSpring = 47000.0f;
    float frontDamper = 3100.0f;
    float rearDamper = 3600.0f;
    VehicleSettings settings;
};

Tuned unusualTuning() {
    Tuned t;
    VehicleSettings& s = t.settings;
    s.topSpeed = 221.0f;
    s.maximumBrake = 3100.0f;
    s.maximumTorque = 310.0f;
    s.gearShiftingThreshold = 0.9f;
    s.clutchingThreshold = 0.4f;
    s.drivetrain = DrivetrainMode::RWD;
    s.headlightsColor = {1.0f, 0.5f, 0.25f, 1.0f};
    // Four different numbers, so swapped channels would be noticed.
    s.wheelsSmokeColor = {0.1f, 0.2f, 0.3f, 0.4f};
    s.abs = false;
    s.esp = false;
    s.tcs = false;
    s.steeringHelper = false;
    s.exhaustFlame = true;
    s.steeringSensitivity = false;
    s.revLimiter = false;
    s.clutchMargin = false;
    s.nitrousEnabled = true;
    s.turboEnabled = true;
    return t;
}

// Camber and travel go through the controller, while springs and dampers are set on each wheel's
// collider. The settings are handed over as one block, which replaces the fields a test did not
// touch as well.
void apply(VehicleController& controller, const Tuned& t) {
    controller.setFrontCamber(t.frontCamber);
    controller.setRearCamber(t.rearCamber);
    controller.setFrontSuspensionDistance(t.frontTravel);
    controller.setRearSuspensionDistance(t.rearTravel);
    for (const auto& wheel : controller.frontWheels()) {
        wheel.collider->setSpring(t.frontSpring);
        wheel.collider->setDamper(t.frontDamper);
    }
    for (const auto& wheel : controller.rearWheels()) {
        wheel.collider->setSpring(t.rearSpring);
        wheel.collider->setDamper(t.rearDamper);
    }
    controller.setSettings(t.settings);
}

// The reverse of apply: reads each value back from where it takes effect, going to the colliders
// for travel, springs and dampers. A value added to Tuned needs a line in both functions.
void expectTuning(const VehicleController& controller, const Tuned& t) {
    EXPECT_FLOAT_EQ(controller.frontCamber(), t.frontCamber);
    EXPECT_FLOAT_EQ(controller.rearCamber(), t.rearCamber);
    for (const auto& wheel : controller.frontWheels()) {
        EXPECT_FLOAT_EQ(wheel.collider->suspensionDistance(), t.frontTravel);
        EXPECT_FLOAT_EQ(wheel.collider->spring(), t.frontSpring);
        EXPECT_FLOAT_EQ(wheel.collider->damper(), t.frontDamper);
    }
    for (const auto& wheel : controller.rearWheels()) {
        EXPECT_FLOAT_EQ(wheel.collider->suspensionDistance(), t.rearTravel);
        EXPECT_FLOAT_EQ(wheel.collider->spring(), t.rearSpring);
        EXPECT_FLOAT_EQ(wheel.collider->damper(), t.rearDamper);
    }
    const VehicleSettings& s = controller.settings();
    const VehicleSettings& e = t.settings;
    EXPECT_FLOAT_EQ(s.topSpeed, e.topSpeed);
    EXPECT_FLOAT_EQ(s.maximumBrake, e.maximumBrake);
    EXPECT_FLOAT_EQ(s.maximumTorque, e.maximumTorque);
    EXPECT_FLOAT_EQ(s.gearShiftingThreshold, e.gearShiftingThreshold);
    EXPECT_FLOAT_EQ(s.clutchingThreshold, e.clutchingThreshold);
    EXPECT_EQ(s.drivetrain, e.drivetrain);
    EXPECT_EQ(s.headlightsColor, e.headlightsColor);
    EXPECT_EQ(s.wheelsSmokeColor, e.wheelsSmokeColor);
    // This list and the next have to keep the same order, because a failure names a switch only by
    // its position; "switch 3" is steeringHelper. A new switch goes into both.
    const bool flags[] = {s.abs,
                          s.esp,
                          s.tcs,
                          s.steeringHelper,
                          s.exhaustFlame,
                          s.steeringSensitivity,
                          s.revLimiter,
                          s.clutchMargin,
                          s.nitrousEnabled,
                          s.turboEnabled};
    const bool expected[] = {e.abs,
                             e.esp,
                             e.tcs,
                             e.steeringHelper,
                             e.exhaustFlame,
                             e.steeringSensitivity,
                             e.revLimiter,
                             e.clutchMargin,
                             e.nitrousEnabled,
                             e.turboEnabled};
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        EXPECT_EQ(flags[i], expected[i]) << "switch " << i;
    }
}

TEST_F(CustomizationTest, StoredTuningRoundTripsUnderTheCarsName) {
    const Tuned tuned = unusualTuning();
    VehicleController& tunedCar = car(named(kCarName));
    apply(tunedCar, tuned);
    // Saving reads the car, so the tuning must have been applied first.
    platform::vehicle::saveStoredTuning(tunedCar);

    // The keys the game reads itself, in the game's namespace.
    EXPECT_FLOAT_EQ(store.getFloat(key("_FrontCamber")), -2.5f);
    EXPECT_FLOAT_EQ(store.getFloat(key("_RearSuspensionsDistance")), 0.15f);
    EXPECT_EQ(store.getInt(key("NOS")), 1);
    EXPECT_EQ(store.getInt(key("Turbo")), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.getInt(key("_ABS"), -1), 0);
    EXPECT_EQ(store.getString(key("_DrivetrainMode")), "RWD");
    EXPECT_EQ(store.getString(key("_HeadlightsColor")).size(), 24u);

    // A fresh car of the same name takes it all back.
    tunedCar.entity().setActive(false);
    VehicleController& fresh = car(named(kCarName), {10.0f, 0.6f, 0.0f});
    platform::vehicle::loadStoredTuning(fresh);
    // The fresh car was built from a blueprint with nothing but a name, so the tuning can only
    // have come from the store.
    expectTuning(fresh, tuned);
}

TEST_F(CustomizationTest, LoadingWithoutStoredKeysKeepsTheCarsOwnValues) {
    const Tuned tuned = unusualTuning();
    VehicleController& controller = car(named(kCarName));
    apply(controller, tuned);
    // A value under another car's name. Were it picked up, the front camber would be 5 and not
    // -2.5.
    store.setFloat("Other Car(Clone)_FrontCamber", 5.0f);
    platform::vehicle::loadStoredTuning(controller);
    expectTuning(controller, tuned);
}

TEST_F(CustomizationTest, UnusableStoredValuesAreLoggedAndTheCarKeepsItsOwn) {
    struct Case {
        // write puts one bad value into the store, kept tells whether the car still has its own,
        // and logPart is a fragment the log must contain after loading. The functions capture
        // locals by reference, so they are good only inside this test.
        const char* name;
        std::function<void(engine::Store&)> write;
        std::function<bool(const VehicleController&)> kept;
        const char* logPart;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Stands for the car's own values, since the cars below are built from a blueprint that sets
    // only the name.
    const VehicleSettings defaults;
    const std::vector<Case> cases = {
        {"negative top speed", [&](engine::Store& s) { s.setFloat(key("_MaximumSpeed"), -5.0f); },
         [&](const VehicleController& c) { return c.topSpeed() == defaults.topSpeed; },
         "top speed"},
        {"shift threshold not a number",
         [&](engine::Store& s) { s.setFloat(key("_GearShiftingThreshold"), nan); },
         [&](const VehicleController& c) {
             return c.settings().gearShiftingThreshold == defaults.gearShiftingThreshold;
         },
         "gear shifting threshold"},
        {"unknown drivetrain",
         [&](engine::Store& s) { s.setString(key("_DrivetrainMode"), "XWD"); },
         [&](const VehicleController& c) { return c.settings().drivetrain == defaults.drivetrain; },
         "XWD"},
        {"headlight colour not Base64",
         [&](engine::Store& s) { s.setString(key("_HeadlightsColor"), "not a colour"); },
         [&](const VehicleController& c) {
             return c.settings().headlightsColor == defaults.headlightsColor;
         },
         "_HeadlightsColor is not a colour"},
        {"camber beyond 45 degrees",
         [&](engine::Store& s) { s.setFloat(key("_FrontCamber"), 400.0f); },
         [](const VehicleController& c) { return c.frontCamber() == 0.0f; }, "front camber"},
        {"negative spring",
         [&](engine::Store& s) { s.setFloat(key("_FrontSuspensionsSpring"), -1.0f); },
         [](const VehicleController& c) {
             // named() leaves the spring alone, so a default blueprint holds the value the car
             // started with.
             return c.frontLeftWheel().collider->spring() == VehicleBlueprint{}.spring;
         },
         "spring"},
    };
    float x = -20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cars share one name, so a bad value left from the previous case would be read again
        // here.
        store.deleteAll();
        c.write(store);
        VehicleController& controller = car(named(kCarName), {x, 0.6f, 0.0f});
        // The next car goes 5 m further along, clear of the place this one took.
        x += 5.0f;
        // Cleared after the car is built, so what is found below was logged by the loading.
        log.clear();
        platform::vehicle::loadStoredTuning(controller);
        EXPECT_TRUE(c.kept(controller));
        EXPECT_TRUE(log.containsPart(c.logPart));
        controller.entity().setActive(false);
    }
}

TEST_F(CustomizationTest, StoredSwitchesAreOnOnlyForExactlyOneAndTravelBelowZeroBecomesTheMinimum) {
    // A switch is on for a stored 1 and nothing else, so 2 turns it off and is not read as "not
    // zero".
    store.setInt(key("_ABS"), 2);
    store.setInt(key("NOS"), 1);
    // Unlike the unusable values in the test above, a negative travel does not leave the car's own
    // value in place; it becomes the 0.05 minimum.
    store.setFloat(key("_FrontSuspensionsDistance"), -1.0f);
    VehicleController& controller = car(named(kCarName));
    platform::vehicle::loadStoredTuning(controller);
    EXPECT_FALSE(controller.settings().abs) << "2 is not 1";
    EXPECT_TRUE(controller.nitrousEnabled());
    EXPECT_FLOAT_EQ(controller.frontRightWheel().collider->suspensionDistance(), 0.05f);
}

TEST_F(CustomizationTest, StoredColourTextIsTheProfilesFormat) {
    EXPECT_EQ(platform::vehicle::encodeStoredColor({1.0f, 0.0f, 0.0f, 1.0f}),
              "AAAAgD8AAAAAAAAAAAAAgD8=");
    // Refused text gives an empty optional. Beside the empty and very short ones, the rows are
    // near misses of the accepted text: the padding dropped, one character changed, or the end cut
    // off.
    const char* refused[] = {"",
                             "AAAA",
                             "AAAAgD8AAAAAAAAAAAAAgD8",
                             "AQAAgD8AAAAAAAAAAAAAgD8=",
                             "AAAAgD8AAAAAAAAAAAAAgD9=",
                             "AAAAgD8AAAAAAAAA"};
    for (const char* text : refused) {
        EXPECT_FALSE(platform::vehicle::decodeStoredColor(text).has_value()) << text;
    }
}

TEST_F(CustomizationTest, TheHornPlaysTheSirenExactlyWhenTheSirenIsMounted) {
    const auto horn = engine::AudioClip::silent("horn", 1.0);
    const auto siren = engine::AudioClip::silent("siren", 1.0);
    struct Case {
        const char* name;
        // Empty means the key is absent, which is kept apart from a stored 0.
        std::optional<int> stored;
        std::shared_ptr<const engine::AudioClip> heard;
    };
    const Case cases[] = {{"no key", std::nullopt, horn},
                          {"mounted", 1, siren},
                          {"taken off", 0, horn},
                          {"not exactly 1", 2, horn}};
    float x = -10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case stored, as all these cars use the same key.
        store.deleteKey(key("SirenAttached"));
        if (c.stored) {
            store.setInt(key("SirenAttached"), *c.stored);
        }
        auto& controller = platform::vehicle::buildVehicle(engine, named(kCarName));
        controller.transform().setPosition({x, 0.6f, 0.0f});
        x += 5.0f;
        controller.setHornClip(horn);
        controller.setSirenClip(siren);
        // One step lets the controller set up its horn; the source is looked at only after that.
        steps(1);
        ASSERT_NE(controller.hornSource(), nullptr);
        // Compares the pointers, not the sound. Both clips are one second of silence, so identity
        // is what tells them apart.
        EXPECT_EQ(controller.hornSource()->clip(), c.heard);
        controller.entity().setActive(false);
    }
}

TEST_F(CustomizationTest, TheEngineSoundRunsWithTheEngineAndComesBackWhenTheCarIsShownAgain) {
    auto& controller = platform::vehicle::buildVehicle(engine, {});
    controller.setEngineClip(engine::AudioClip::silent("engine", 1.0));
    steps(1);
    ASSERT_NE(controller.engineSource(), nullptr);
    EXPECT_TRUE(controller.engineSource()->isPlaying());
    controller.stopEngine();
    // Stopping and starting the engine are each given a step before the sound is checked.
    steps(1);
    EXPECT_FALSE(controller.engineSource()->isPlaying());
    controller.startEngine();
    steps(1);
    EXPECT_TRUE(controller.engineSource()->isPlaying());
    controller.entity().setActive(false);
    // No step in between: hiding the car has to silence it at once, as a hidden car may get no
    // further update.
    EXPECT_FALSE(controller.engineSource()->isPlaying()) << "a hidden car is silent";
    controller.entity().setActive(true);
    steps(1);
    EXPECT_TRUE(controller.engineSource()->isPlaying());
}

TEST_F(CustomizationTest, HeadlightsLightUpWithEitherBeam) {
    VehicleController& controller = car();
    // Counts the lamps whose light is enabled, so it can be asked again after each switch.
    auto lit = [&] {
        int count = 0;
        for (engine::Entity* lamp : controller.headlights()) {
            count += lamp->getComponent<engine::Light>()->enabled() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(lit(), 0);
    controller.setLowBeamHeadlightsOn(true);
    steps(1);
    EXPECT_EQ(lit(), 2);
    // Taken with the low beam alone, as the mark the high beam has to exceed.
    const float lowRange = controller.headlights()[0]->getComponent<engine::Light>()->range();
    controller.setHighBeamHeadlightsOn(true);
    steps(1);
    EXPECT_GT(controller.headlights()[0]->getComponent<engine::Light>()->range(), lowRange);
    // Both have to go off, since either one keeps the lamps lit.
    controller.setLowBeamHeadlightsOn(false);
    controller.setHighBeamHeadlightsOn(false);
    steps(1);
    EXPECT_EQ(lit(), 0);
}

/// Gives every wheel model a mesh of its own, a caliper and a tyre.
void dressWheels(engine::Engine& engine, const VehicleController& controller) {
    for (const auto& wheel : controller.allWheels()) {
        engine::Entity& model = *wheel.model.get();
        model.addComponent<engine::MeshRenderer>();
        auto& caliper = engine.createEntity("Caliper", &model);
        // Only the caliper gets a tag. The tyre beside it has none, and the wheel test expects the
        // first to stay visible and the second to be hidden.
        caliper.setTag("caliper");
        caliper.addComponent<engine::MeshRenderer>();
        engine.createEntity("Tyre", &model).addComponent<engine::MeshRenderer>();
    }
}

// Passed as a function to the wheel code, which calls it whenever it needs a rim. Each call makes
// a new one with no parent, so placing it under a wheel is left to the receiver.
engine::Entity& buildRim(engine::Engine& engine) {
    auto& rim = engine.createEntity("Rim");
    // The radius of 0.36 is larger than the other dimension, 0.25, so it decides the largest
    // extent.
    rim.addComponent<engine::MeshRenderer>(engine::MeshShapes::cylinder(0.36f, 0.25f), nullptr);
    // Tyre smoke trails far to the side; it must not count towards the rim's size.
    auto& smoke = engine.createEntity("Smoke", &rim);
    smoke.transform().setLocalPosition({2.0f, 0.0f, 0.0f});
    smoke.addComponent<engine::TrailRenderer>();
    return rim;
}

// Looks at direct children only and leaves out those marked for destruction, which can still be
// listed until the engine removes them.
std::vector<engine::Entity*> childrenNamed(const engine::Entity& parent, const std::string& name) {
    std::vector<engine::Entity*> found;
    for (engine::Entity* child : parent.children()) {
        if (child->name() == name && !child->pendingDestroy()) {
            found.push_back(child);
        }
    }
    return found;
}

TEST_F(CustomizationTest, ChangingWheelsKeepsCalipersInSightAndReplacesTheRim) {
    VehicleController& controller = car();
    dressWheels(engine, controller);
    // Gives the car up to 10 s to come to rest and stops as soon as it does.
    for (int i = 0; i < 500 && !controller.isSleeping(); ++i) {
        steps(1);
    }
    // Without a sleeping car, the check that changing the wheels wakes it would prove nothing.
    ASSERT_TRUE(controller.isSleeping()) << "a parked car rests";

    platform::vehicle::changeWheels(controller, buildRim);
    EXPECT_FALSE(controller.isSleeping()) << "woken to settle on the new wheels";
    for (const auto& wheel : controller.allWheels()) {
        engine::Entity& model = *wheel.model.get();
        SCOPED_TRACE(model.name());
        // The model's own renderer is switched off, not its entity, because the caliper and the
        // new rim are its children and would vanish with it.
        EXPECT_FALSE(model.getComponent<engine::MeshRenderer>()->enabled());
        EXPECT_TRUE(model.findChild("Caliper")->activeSelf());
        EXPECT_FALSE(model.findChild("Tyre")->activeSelf());
        const auto rims = childrenNamed(model, "Rim");
        ASSERT_EQ(rims.size(), 1u);
        EXPECT_NEAR(glm::length(rims[0]->transform().position() - model.transform().position()),
                    0.0f, 1e-5f);
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1; the absolute value accepts both.
        EXPECT_NEAR(
            std::abs(glm::dot(rims[0]->transform().rotation(), model.transform().rotation())), 1.0f,
            1e-5f);
    }

    // A second change, to see that the rim from the first is taken away. The step after it lets
    // pending removals finish before the rims are counted.
    platform::vehicle::changeWheels(controller, buildRim);
    steps(1);
    for (const auto& wheel : controller.allWheels()) {
        EXPECT_EQ(childrenNamed(*wheel.model.get(), "Rim").size(), 1u)
            << "the earlier rim is gone, not piled up hidden";
    }
}

TEST_F(CustomizationTest, LargestBoundsExtentOfARimIsItsRadiusWithoutTrails) {
    // The smoke trail sits 2 m to the side, so counting it would give a result far above 0.36.
    EXPECT_NEAR(platform::vehicle::largestBoundsExtent(engine, buildRim), 0.36f, 1e-3f);
    // The rim built for measuring may still be waiting for removal, so a step passes before the
    // search.
    steps(1);
    EXPECT_EQ(engine.find("Rim"), nullptr) << "the measured rim is removed";
}

TEST_F(CustomizationTest, CreatedAudioSourcesTakeTheirOptionsAndOneOffsCleanUp) {
    // Added by this test itself, since its sources have to play and finish as time passes.
    engine.addModule(std::make_unique<engine::AudioSystem>(engine));
    auto& owner = engine.createEntity("Owner");
    const auto clip = engine::AudioClip::silent("blip", 0.2);
    auto& music = platform::vehicle::createAudioSource(owner, "GamePlay Soundtrack",
                                                       {.minDistance = 0.0f,
                                                        .maxDistance = 0.0f,
                                                        .volume = 0.35f,
                                                        .clip = clip,
                                                        .loop = true,
                                                        .playNow = true});
    EXPECT_EQ(music.entity().parent(), &owner);
    EXPECT_EQ(music.entity().name(), "GamePlay Soundtrack");
    EXPECT_FLOAT_EQ(music.volume(), 0.35f);
    EXPECT_TRUE(music.loop());
    EXPECT_TRUE(music.isPlaying());
    // Both distances are zero, which turns off positional sound; the blip below has distances and
    // gets a blend of 1.
    EXPECT_FLOAT_EQ(music.spatialBlend(), 0.0f) << "no distances: a flat sound";

    auto& blip = platform::vehicle::createAudioSource(owner, "Blip",
                                                      {.minDistance = 2.0f,
                                                       .maxDistance = 40.0f,
                                                       .clip = clip,
                                                       .playNow = true,
                                                       .destroyWhenFinished = true});
    auto& idle = platform::vehicle::createAudioSource(owner, "Idle", {.clip = clip});
    // Taken while the source exists, so that the holder can be asked about later. Once it is gone,
    // the blip reference must not be used.
    const engine::Ref<engine::Entity> blipHolder = &blip.entity();
    EXPECT_FLOAT_EQ(blip.spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(blip.maxDistance(), 40.0f);
    EXPECT_FALSE(idle.isPlaying());
    // Five steps are 0.1 s, half of the 0.2 s clip. The 15 after them bring it to 0.4 s, well past
    // the end.
    steps(5);
    EXPECT_TRUE(blipHolder.alive()) << "still playing";
    steps(15);
    EXPECT_FALSE(blipHolder.alive()) << "gone once played out";
    EXPECT_TRUE(music.isPlaying()) << "a looping source plays on";
    // Never played and not marked for removal, so it has to be there still.
    EXPECT_NE(owner.findChild("Idle"), nullptr);
}

}  // namespace
