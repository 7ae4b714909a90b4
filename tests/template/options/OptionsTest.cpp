/*
 * Checks that creating the image effects component fills in missing switches in the store from the
 * properties' defaults, and that it treats only a stored 1 as on.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/options/KV_ImageEffects.hpp"

namespace options_test {
namespace {

using racing::KV_ImageEffects;

class OptionsTest : public testing_support::EngineFixture {
protected:
    OptionsTest() : store(testing_support::addInMemoryStore(engine)) {}

    // Tests put their own values in the store before calling this, because adding the component
    // already writes the defaults for absent keys.
    KV_ImageEffects& effects() {
        return engine.createEntity("Image Effects").addComponent<KV_ImageEffects>();
    }

    engine::Store& store;
};

TEST_F(OptionsTest, FirstUseStoresTheDefaultsOfWhatIsAbsent) {
    store.setInt("HQLights", 0);
    effects();
    const auto& properties = racing::KV_VantorroProperties::Instance();
    // Reading with a fallback of -1 tells a key that was never written from one stored as 0.
    EXPECT_EQ(store.getInt("Bloom", -1), properties._defaultBloom ? 1 : 0);
    EXPECT_EQ(store.getInt("LensFlare", -1), properties._defaultFlares ? 1 : 0);
    EXPECT_EQ(store.getInt("HQLights", -1), 0) << "a stored choice stays";
}

TEST_F(OptionsTest, OnlyAStoredOneSwitchesAnEffectOn) {
    // A plain nonzero test would take 7 as on; the effect has to compare with 1.
    store.setInt("Bloom", 7);
    store.setInt("HQLights", 1);
    store.setInt("LensFlare", 0);
    KV_ImageEffects& image = effects();
    EXPECT_FALSE(image.bloom());
    EXPECT_TRUE(image.hqLights());
    EXPECT_FALSE(image.lensFlares());
}

}  // namespace
}  // namespace options_test
