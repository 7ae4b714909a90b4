/*
 * Checks how connection settings are parsed from text, stored, loaded and validated. setRelay
 * splits a host and port and says whether it took them; save writes the fields to a store space,
 * and load reads them back or falls back to the defaults as a whole when one of them is bad.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/store/Store.hpp"
#include "engine/store/StoreSpace.hpp"
#include "platform/netplay/ConnectionSettings.hpp"

namespace net = platform::netplay;

namespace {

// The host and port are compared only for accepted texts.
struct RelayOptionCase {
    const char* text;
    bool accepted;
    const char* host;
    std::uint16_t port;
};

// The port has to be a whole number from 1 to 65535. "77a" is refused although it starts with
// digits, and 65536 would become 0 if it were merely cut to 16 bits.
TEST(ConnectionSettings, TakesTheRelayAsHostColonPort) {
    const RelayOptionCase cases[] = {
        {"127.0.0.1:7777", true, "127.0.0.1", 7777},
        {"localhost:1", true, "localhost", 1},
        {":7777", false, "", 0},
        {"127.0.0.1", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:77a", false, "", 0},
        {"127.0.0.1:", false, "", 0},
    };
    for (const auto& c : cases) {
        net::ConnectionSettings settings;
        EXPECT_EQ(settings.setRelay(c.text), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(settings.relayHost, c.host) << c.text;
            EXPECT_EQ(settings.relayPort, c.port) << c.text;
        } else {
            // 7777 is the default, so a refused text must not leave a half-read port behind.
            EXPECT_EQ(settings.relayPort, 7777) << c.text << " leaves the settings alone";
        }
    }
}

TEST(ConnectionSettings, SurviveTheStoreAndStartFromDefaultsWithoutIt) {
    const auto store = engine::Store::openInMemory();
    auto& space = store->space(net::kSettingsSpace);
    // Nothing has been saved yet, so this load finds an empty space.
    const auto fresh = net::ConnectionSettings::load(space);
    EXPECT_EQ(fresh.relayHost, "127.0.0.1");
    EXPECT_EQ(fresh.relayPort, 7777);

    net::ConnectionSettings deployed;
    ASSERT_TRUE(deployed.setRelay("relay.local:9000"));
    deployed.appId = "rushline-test";
    deployed.sendRate = 30;
    deployed.save(space);
    const auto loaded = net::ConnectionSettings::load(space);
    EXPECT_EQ(loaded.relayHost, "relay.local");
    EXPECT_EQ(loaded.relayPort, 9000);
    EXPECT_EQ(loaded.appId, "rushline-test");
    EXPECT_EQ(loaded.sendRate, 30);
    EXPECT_FALSE(store->space("").hasKey("relayHost")) << "the game's keys are not touched";
}

struct StoredCase {
    const char* name;
    // Overwrites one key of a set that was saved correctly, so each case has a single bad value.
    void (*corrupt)(engine::StoreSpace&);
};

TEST(ConnectionSettings, BadStoredValuesAreLoggedAndFallBackToDefaults) {
    const StoredCase cases[] = {
        {"port out of range", [](engine::StoreSpace& s) { s.setInt("relayPort", 70000); }},
        {"negative port", [](engine::StoreSpace& s) { s.setInt("relayPort", -1); }},
        {"empty host", [](engine::StoreSpace& s) { s.setString("relayHost", ""); }},
        {"send rate zero", [](engine::StoreSpace& s) { s.setInt("sendRate", 0); }},
        {"empty application id", [](engine::StoreSpace& s) { s.setString("appId", ""); }},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        const auto store = engine::Store::openInMemory();
        auto& space = store->space(net::kSettingsSpace);
        net::ConnectionSettings custom;
        custom.relayHost = "relay.example";
        custom.save(space);
        c.corrupt(space);
        const auto loaded = net::ConnectionSettings::load(space);
        EXPECT_EQ(loaded.relayHost, "127.0.0.1") << c.name;
        EXPECT_EQ(loaded.sendRate, 20) << c.name;
        EXPECT_TRUE(log.containsPart("netplay: stored connection settings ignored")) << c.name;
        // Loading only reads: the rejected values stay in the store.
        EXPECT_TRUE(space.hasKey("relayHost")) << c.name << ": nothing stored is lost";
    }
}

TEST(ConnectionSettings, ValidateNamesTheFirstProblem) {
    EXPECT_EQ(net::ConnectionSettings{}.validate(), "");
    net::ConnectionSettings noRate;
    noRate.sendRate = 0;
    EXPECT_NE(noRate.validate().find("send rate"), std::string::npos);
}

}  // namespace
