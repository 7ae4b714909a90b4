/*
 * Checks the player's options on their way between the store, the Settings value and the systems
 * that use them. Settings::load() and save() convert to and from stored keys, and loading replaces
 * values it cannot use. GameSettings holds the current Settings: change() edits them, stores what
 * differs, applies it to audio, controls and clock, and announces it, while sceneLoaded() reads
 * the store again. The listener tests at the end follow a change through to an image's colour and
 * the text scale of the interface.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/settings/GameSettings.hpp"
#include "game/settings/HudPalette.hpp"
#include "game/settings/SettingsListener.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"

namespace {

using game::GameSettings;
using game::Settings;
using platform::vehicle::ControlType;
using platform::vehicle::DriveAction;

class SettingsTest : public testing_support::EngineFixture {
protected:
    // References are set in the order they are declared below. GameSettings is left out here, so a
    // test can work on the store alone or choose the locale through start().
    SettingsTest()
        : audio(engine.addModule(std::make_unique<engine::AudioSystem>(engine))),
          store(testing_support::addInMemoryStore(engine)),
          driving(engine.addModule(std::make_unique<platform::vehicle::DriverControls>())) {}

    // The systems that settings are applied to were added by the constructor, so they exist by the
    // time this runs. "C" names no language and gives English.
    GameSettings& start(const std::string& locale = "C") {
        return engine.addModule(std::make_unique<GameSettings>(engine, store, locale));
    }

    engine::AudioSystem& audio;
    engine::Store& store;
    platform::vehicle::DriverControls& driving;
};

TEST_F(SettingsTest, EveryOptionSurvivesASaveAndALoad) {
    // An option lost in saving or loading comes back as its default and breaks the comparison
    // below. A new option therefore needs a value here that differs from its default.
    Settings s = Settings::defaults();
    s.masterVolume = 0.3f;
    s.musicVolume = 0.4f;
    s.effectsVolume = 0.5f;
    s.controllerType = ControlType::Gamepad;
    // Slot 1 is the second key of the action. The first keeps its default, which is why the stored
    // text reads "n,left shift".
    ASSERT_TRUE(s.driving.bind(DriveAction::Nitrous, 1, engine::Key::LeftShift));
    s.driving.steeringSensitivity = 1.7f;
    s.driving.autoAccelerate = true;
    s.gamepadDeadZone = 0.3f;
    // One button number for each action, all different, since a shared button would reset them on
    // loading. Nitrous comes first, and its 5 is stored as "rightshoulder".
    s.padButtons = {5, 0, 4, 1};
    s.graphicsQuality = 0;
    s.bloom = false;
    s.hqLights = false;
    s.lensFlare = false;
    s.fullscreen = true;
    s.resolution = {1920, 1080};
    s.vsync = false;
    s.frameCap = 144;
    s.pauseOnFocusLoss = false;
    s.language = "tr";
    s.colourBlindHud = true;
    s.reducedCameraMotion = true;
    s.textScale = 1.3f;
    s.save(store, nullptr);
    EXPECT_EQ(Settings::load(store), s);
    EXPECT_EQ(store.getString("KeyBinding.Nitrous"), "n,left shift");
    EXPECT_EQ(store.getString("Resolution"), "1920x1080");
    EXPECT_EQ(store.getString("PadBinding.Nitrous"), "rightshoulder");
}

TEST_F(SettingsTest, StoredGamepadButtonsFallBackWhenUnknownOrShared) {
    store.setString("PadBinding.Horn", "turbo");
    // An unknown name leaves Horn, the second entry, at its default button 1.
    EXPECT_EQ(Settings::load(store).padButtons, (std::array<int, 4>{0, 1, 2, 3}));
    store.setString("PadBinding.Horn", "rightshoulder");
    EXPECT_EQ(Settings::load(store).padButtons, (std::array<int, 4>{0, 5, 2, 3}));
    // Horn still holds button 5 from the step above, so this would give {5, 5, 2, 3}. A clash
    // resets the whole set, not just one of the two.
    store.setString("PadBinding.Nitrous", "rightshoulder");
    EXPECT_EQ(Settings::load(store).padButtons, (std::array<int, 4>{0, 1, 2, 3}))
        << "two actions on one button";
}

TEST_F(SettingsTest, BadStoredValuesReadAsTheirDefaults) {
    // Each case names a key, writes a bad value under it, and tells whether the loaded option
    // equals its default. Here store is the function that writes, not the fixture's store.
    struct Case {
        const char* key;
        std::function<void()> store;
        std::function<bool(const Settings&)> isDefault;
    };
    // Loading does not clamp: a stored volume of 1.5 reads as the default volume, not as the
    // nearest limit. Clamping belongs to GameSettings::change().
    const Settings d = Settings::defaults();
    const Case cases[] = {
        {"MasterVolume", [this] { store.setFloat("MasterVolume", 1.5f); },
         [&](const Settings& s) { return s.masterVolume == d.masterVolume; }},
        {"ControllerType", [this] { store.setInt("ControllerType", 4); },
         [&](const Settings& s) { return s.controllerType == d.controllerType; }},
        {"SteerSensitivity", [this] { store.setFloat("SteerSensitivity", 0.1f); },
         [&](const Settings& s) {
             return s.driving.steeringSensitivity == d.driving.steeringSensitivity;
         }},
        {"GraphicsQuality", [this] { store.setInt("GraphicsQuality", 3); },
         [&](const Settings& s) { return s.graphicsQuality == d.graphicsQuality; }},
        {"Resolution", [this] { store.setString("Resolution", "1280x720x3"); },
         [&](const Settings& s) { return s.resolution == d.resolution; }},
        {"FrameCap", [this] { store.setInt("FrameCap", 59); },
         [&](const Settings& s) { return s.frameCap == d.frameCap; }},
        {"Language", [this] { store.setString("Language", "xx"); },
         [&](const Settings& s) { return s.language == d.language; }},
        {"TextScale", [this] { store.setFloat("TextScale", 9.0f); },
         [&](const Settings& s) { return s.textScale == d.textScale; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key is removed before and after, so each load sees a single bad value and no case
        // affects the next.
        store.deleteKey(c.key);
        c.store();
        EXPECT_TRUE(c.isDefault(Settings::load(store)));
        store.deleteKey(c.key);
    }
}

TEST_F(SettingsTest, StoredBindingsDropUnknownNamesAndKeysTakenByAnotherAction) {
    store.setString("KeyBinding.Gas", "rocket,g");
    store.setString("KeyBinding.Brake", "g,down");
    const Settings s = Settings::load(store);
    // A dropped name leaves its slot empty: "g" stays in the second slot instead of moving up, and
    // no default key is filled in.
    EXPECT_FALSE(s.driving.slots(DriveAction::Gas)[0].has_value());
    EXPECT_EQ(s.driving.slots(DriveAction::Gas)[1], engine::Key::G);
    // Gas claims G first, so Brake loses only that slot and keeps Down in the other.
    EXPECT_FALSE(s.driving.slots(DriveAction::Brake)[0].has_value()) << "G already drives";
    EXPECT_EQ(s.driving.slots(DriveAction::Brake)[1], engine::Key::Down);
}

TEST_F(SettingsTest, AChangeIsClampedStoredAppliedAndAnnounced) {
    GameSettings& settings = start();
    int announced = 0;
    // Counts announcements: the four options edited in one change() call must give one, not four.
    settings.changed.subscribe([&](const Settings&) { ++announced; });
    settings.change([](Settings& s) {
        s.masterVolume = -3.0f;
        s.musicVolume = 0.25f;
        s.driving.autoAccelerate = true;
        s.frameCap = 30;
    });
    EXPECT_EQ(announced, 1);
    // The fallback of -1 tells a stored 0 from a missing key, which would otherwise look the same.
    EXPECT_FLOAT_EQ(store.getFloat("MasterVolume", -1.0f), 0.0f) << "clamped into range";
    EXPECT_FLOAT_EQ(audio.masterVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.groupVolume(engine::AudioGroup::Music), 0.25f);
    EXPECT_TRUE(driving.bindings().autoAccelerate);
    EXPECT_EQ(engine.clock().targetFrameRate(), 30);
    EXPECT_FALSE(store.hasKey("GraphicsQuality")) << "an untouched option is not written";
    settings.change([](Settings&) {});
    EXPECT_EQ(announced, 1) << "nothing changed, nothing announced";
}

TEST_F(SettingsTest, TheFirstStartTakesTheLanguageOfTheSystemOnce) {
    start("de_DE.UTF-8");
    EXPECT_EQ(store.getString("Language"), "de");
    // The fallback of -1 shows that the first start really wrote the 0 for the controller type.
    EXPECT_EQ(store.getInt("ControllerType", -1), 0);
    store.setString("Language", "tr");
    EXPECT_EQ(Settings::load(store).language, "tr") << "a stored choice stays";
}

TEST(LocaleTest, EachLocaleFindsItsTableOrEnglish) {
    // The language is the part before "_", "-", "." or "@", and it must match as a whole: "dev"
    // starts with "de" but gives English, as does "fr", which has no table.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"de", "de"},    {"tr_TR", "tr"},  {"en_GB.UTF-8", "en"},
        {"C", "en"},           {"POSIX", "en"}, {"", "en"},       {"fr_FR", "en"},
        {"dev", "en"},         {"tr-TR", "tr"}, {"de@euro", "de"}};
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(GameSettings::languageOfLocale(locale), language) << locale;
    }
}

TEST_F(SettingsTest, KeysWrittenStraightToTheStoreCountFromTheNextScene) {
    GameSettings& settings = start();
    // GameSettings works from its own copy, so a direct write to the store goes unnoticed until
    // sceneLoaded() reads it again and applies it.
    store.setFloat("EffectsVolume", 0.2f);
    settings.sceneLoaded(engine);
    EXPECT_FLOAT_EQ(settings.current().effectsVolume, 0.2f);
    EXPECT_FLOAT_EQ(audio.groupVolume(engine::AudioGroup::Effects), 0.2f);
}

}  // namespace

namespace settings_listener_test {
namespace {

using game::GameSettings;
using game::Settings;

class SettingsListenerTest : public testing_support::EngineFixture {
protected:
    // The interface is added before GameSettings because the text scale is applied to it.
    SettingsListenerTest()
        : ui(engine.addModule(std::make_unique<engine::UiSystem>(engine))),
          store(testing_support::addInMemoryStore(engine)),
          settings(engine.addModule(std::make_unique<GameSettings>(engine, store, "C"))) {}

    engine::UiSystem& ui;
    engine::Store& store;
    GameSettings& settings;
};

TEST_F(SettingsListenerTest, ThePaletteAndTheTextSizeFollowAChangeAtOnce) {
    auto& mark = engine.createEntity("Mark");
    auto& image = mark.addComponent<engine::Image>();
    // The image must be on the entity before the listener: the callback runs as soon as the
    // listener is enabled and uses the image without a null check.
    mark.addComponent<game::SettingsListener>([](engine::Entity& e, const Settings& s) {
        e.getComponent<engine::Image>()->setColor(game::hudPalette(s.colourBlindHud).bad);
    });
    EXPECT_EQ(image.color(), game::hudPalette(false).bad) << "applied when enabled";
    settings.change([](Settings& s) {
        s.colourBlindHud = true;
        s.textScale = 1.3f;
    });
    // No frame is stepped after change(), so the new colour must already be set when the call
    // returns.
    EXPECT_EQ(image.color(), game::hudPalette(true).bad);
    EXPECT_FLOAT_EQ(ui.textScale(), 1.3f);
    // Red against green is what the safe palette must never rely on.
    const auto safe = game::hudPalette(true);
    // The pair fails only if good is strong green with little red and bad is strong red with
    // little green. Either colour may be so by itself.
    EXPECT_FALSE(safe.good.g > 0.5f && safe.good.r < 0.3f && safe.bad.r > 0.7f &&
                 safe.bad.g < 0.3f);
}

}  // namespace
}  // namespace settings_listener_test
