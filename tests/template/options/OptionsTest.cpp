#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/StoreModule.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "support/EngineFixture.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/options/KV_ImageEffects.hpp"
#include "template/options/KV_OptionsPanel.hpp"

namespace options_test {
namespace {

using racing::KV_ImageEffects;
using racing::KV_OptionsPanel;

class OptionsTest : public testing_support::EngineFixture {
protected:
    OptionsTest()
        : store(
              engine.addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()))
                  .store()) {}

    KV_OptionsPanel& panel() {
        return engine.createEntity("Options").addComponent<KV_OptionsPanel>();
    }
    KV_ImageEffects& effects() {
        return engine.createEntity("Image Effects").addComponent<KV_ImageEffects>();
    }
    /// Clicks the panel's button as a player would.
    void press(const std::string& button) {
        engine::Entity* entity = engine.find("Options/" + button);
        ASSERT_NE(entity, nullptr) << button;
        entity->getComponent<engine::Button>()->click();
    }
    [[nodiscard]] std::string label(const std::string& button) const {
        return engine.find("Options/" + button + "/Label")->getComponent<engine::Text>()->text();
    }

    engine::Store& store;
};

TEST_F(OptionsTest, FirstUseStoresTheDefaultsOfWhatIsAbsent) {
    store.setInt("HQLights", 0);
    panel();
    EXPECT_EQ(store.getInt("ControllerType", -1), 0);
    EXPECT_FALSE(store.hasKey("Bloom")) << "the panel alone writes only the controller type";
    effects();
    const auto& properties = racing::KV_VantorroProperties::Instance();
    EXPECT_EQ(store.getInt("Bloom", -1), properties._defaultBloom ? 1 : 0);
    EXPECT_EQ(store.getInt("LensFlare", -1), properties._defaultFlares ? 1 : 0);
    EXPECT_EQ(store.getInt("HQLights", -1), 0) << "a stored choice stays";
}

TEST_F(OptionsTest, APresentControllerTypeIsLeftAlone) {
    store.setInt("ControllerType", 1);
    panel();
    EXPECT_EQ(store.getInt("ControllerType", -1), 1);
    EXPECT_EQ(label("Controls Button"), "CONTROLS: TILT");
}

TEST_F(OptionsTest, EachButtonFlipsItsKeyBetweenZeroAndOne) {
    struct Case {
        const char* button;
        const char* key;
        int firstPressWithKeyAbsent;
    };
    const Case cases[] = {
        {"Bloom Button", "Bloom", 0},
        {"HQ Lights Button", "HQLights", 0},
        {"Lens Flare Button", "LensFlare", 1},
        {"Controls Button", "ControllerType", 1},
    };
    panel();
    // Without the image-effect controller nothing has stored the graphics switches yet.
    store.deleteKey("ControllerType");
    for (const Case& c : cases) {
        ASSERT_FALSE(store.hasKey(c.key)) << c.key;
        press(c.button);
        EXPECT_EQ(store.getInt(c.key, -1), c.firstPressWithKeyAbsent) << c.button << ", press 1";
        press(c.button);
        EXPECT_EQ(store.getInt(c.key, -1), 1 - c.firstPressWithKeyAbsent)
            << c.button << ", press 2";
        press(c.button);
        EXPECT_EQ(store.getInt(c.key, -1), c.firstPressWithKeyAbsent) << c.button << ", press 3";
    }
}

TEST_F(OptionsTest, LabelsShowWhatIsInForce) {
    panel();
    EXPECT_EQ(label("Bloom Button"), "BLOOM: ON");
    EXPECT_EQ(label("Lens Flare Button"), "LENS FLARE: OFF");
    EXPECT_EQ(label("Controls Button"), "CONTROLS: BUTTONS");
    press("Bloom Button");
    press("Lens Flare Button");
    press("Controls Button");
    EXPECT_EQ(label("Bloom Button"), "BLOOM: OFF");
    EXPECT_EQ(label("Lens Flare Button"), "LENS FLARE: ON");
    EXPECT_EQ(label("Controls Button"), "CONTROLS: TILT");
}

TEST_F(OptionsTest, OddStoredValuesFlipToAPlainSwitch) {
    // A value other than 1 reads as off, and the vehicle reads any controller type but 0 as tilt.
    store.setInt("Bloom", 7);
    store.setInt("ControllerType", 2);
    KV_ImageEffects& image = effects();
    panel();
    EXPECT_FALSE(image.bloom());
    press("Bloom Button");
    EXPECT_EQ(store.getInt("Bloom", -1), 1);
    EXPECT_TRUE(image.bloom());
    press("Controls Button");
    EXPECT_EQ(store.getInt("ControllerType", -1), 0);
}

}  // namespace
}  // namespace options_test
