/*
 * Tests the duel lobby from search to countdown. Alice runs the real lobby component in a headless
 * engine, while Bob is a bare client that either waits in a room he made or joins hers. What one
 * side publishes as player or room properties, such as name, avatar, scene and car, is checked
 * where it arrives: on Alice's labels and picture, or in Bob's view of the room. The fixture pumps
 * both sides, so the tests wait on conditions instead of counting frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "engine/core/Engine.hpp"
#include "engine/image/PngCodec.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/image/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/online/NetMenuManager.hpp"
#include "game/online/NetView.hpp"
#include "game/online/NetworkSession.hpp"
#include "game/services/PlayServicesSystem.hpp"
#include "support/RelayFixture.hpp"

namespace net = platform::netplay;

namespace {

using namespace std::chrono_literals;

// Four bytes a pixel, all of them 128; a 64 by 48 picture is 12288 bytes before encoding.
net::Bytes png(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height) * 4, 128);
    return engine::PngCodec().encode(engine::Texture("p", width, height, pixels)).bytes;
}

/// The local player's lobby, signed in as Alice, in a headless engine on a real relay; the
/// opponent is a bare client pumped by the test.
class NetMenuManagerTest : public testing_support::RelayFixture {
protected:
    void SetUp() override {
        RelayFixture::SetUp();
        session_ =
            &engine_.addModule(std::make_unique<game::NetworkSession>(engine_, relayConnection()));
        // Stands in for a finished sign-in: name, flag and avatar are filled in before the lobby
        // is linked to it.
        auto& account = engine_.createEntity("Account").addComponent<game::PlayServicesSystem>();
        account.userName = "Alice";
        account.isUserAuth = true;
        account.playerTextureByte = png(8, 8);
        auto& panel = engine_.createEntity("Duel");
        panel.addComponent<game::NetView>();
        lobby_ = &panel.addComponent<game::NetMenuManager>();
        lobby_->playServicesSystem = &account;
        const auto text = [&](const char* name) {
            return &engine_.createEntity(name, &panel).addComponent<engine::Text>();
        };
        lobby_->enemyPlayerText = text("EnemyName");
        lobby_->enemyReadyText = text("EnemyReady");
        lobby_->myPlayerNameText = text("MyName");
        lobby_->infoText = text("Info");
        lobby_->enemyAvatar =
            &engine_.createEntity("EnemyAvatar", &panel).addComponent<engine::Image>();
        lobby_->enemyAvatarPlaceholder = &engine_.createEntity("EnemyPlaceholder", &panel);
        pumps(bob_);
        pumps(engine_);
        ASSERT_TRUE(bob_.setSettings(relayConnection()));
        ASSERT_TRUE(bob_.connect("v1"));
        // Bob has no lobby panel, so he registers a bare view under the lobby's id; StartTimer
        // calls sent to that id reach him and are counted.
        bob_.addSceneView(game::NetMenuManager::kLobbyViewId)
            ->onRemoteCall("StartTimer", [this](const auto&, const auto&) { ++bobStarts_; });
        // Bob connects by hand above, whereas Alice's client comes up while her engine is pumped.
        ASSERT_TRUE(pumpUntil([&] {
            return session_->client().isConnectedAndReady() && bob_.isConnectedAndReady();
        }));
    }

    /// Bob sits in a room of his own, with `avatar` and the room's `scene`.
    void bobWaitsInARoom(std::optional<net::Bytes> avatar, net::Value scene = std::int32_t{4}) {
        net::PropertyTable bob{{"Name", std::string("Bob")}};
        // Without an avatar the key is left out and not sent empty, so a picture published by an
        // earlier call would remain.
        if (avatar) {
            bob["PlayerTexture"] = *avatar;
        }
        ASSERT_TRUE(bob_.setLocalPlayerProperties(bob));
        net::RoomOptions options;
        // The default scene, 4, lies in the range 2 to 9 that a room made by the lobby uses; a
        // test may pass another value.
        options.customProperties = {{"Scene", scene}};
        ASSERT_TRUE(bob_.createRoom("bobs", options));
        ASSERT_TRUE(pumpUntil([&] { return bob_.inRoom(); }));
    }
    void aliceSearches() {
        lobby_->SetUserInfo();
        lobby_->MatchWithUser();
        ASSERT_TRUE(pumpUntil([&] { return session_->client().inRoom(); }));
        frame();
    }
    // A null label gives a marker text, so a wrong link fails the comparison instead of crashing
    // the test.
    [[nodiscard]] std::string text(const engine::Ref<engine::Text>& label) const {
        return label ? label->text() : "<none>";
    }

    engine::Engine engine_{3};
    game::NetworkSession* session_ = nullptr;
    game::NetMenuManager* lobby_ = nullptr;
    net::NetClient bob_;
    int bobStarts_ = 0;
};

TEST_F(NetMenuManagerTest, AnOpponentsAvatarIsShownOnlyWhenItIsASmallSoundPng) {
    struct Case {
        const char* name;
        std::optional<net::Bytes> avatar;
        int shownWidth;  // 0: the default picture
        const char* logged;
    };
    net::Bytes truncated = png(16, 16);
    // Half the bytes still begin with the PNG signature, so this case gets further into decoding
    // than the one that is no PNG.
    truncated.resize(truncated.size() / 2);
    // Properties stay once published, so the case without an avatar comes first.
    const std::vector<Case> cases{
        {"no avatar at all", std::nullopt, 0, "has no avatar"},
        {"a 64 pixel PNG", png(64, 48), 64, nullptr},
        {"a PNG larger than 256 a side", png(300, 20), 0, "was refused"},
        {"a corrupt PNG", truncated, 0, "was refused"},
        {"bytes that are no PNG", net::Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, 0,
         "was refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that a line logged for the previous picture cannot satisfy or spoil this
        // case.
        log.clear();
        bobWaitsInARoom(c.avatar);
        aliceSearches();
        EXPECT_EQ(text(lobby_->enemyPlayerText), "Bob");
        EXPECT_EQ(text(lobby_->enemyReadyText), "READY!");
        EXPECT_EQ(text(lobby_->infoText), "Player Found!");
        EXPECT_EQ(text(lobby_->myPlayerNameText), "Alice");
        ASSERT_TRUE(lobby_->enemyAvatar->entity().activeSelf());
        frame();
        EXPECT_FALSE(lobby_->enemyAvatarPlaceholder->activeSelf()) << "the avatar replaces it";
        const auto& sprite = lobby_->enemyAvatar->sprite();
        ASSERT_NE(sprite, nullptr);
        if (c.shownWidth == 0) {
            EXPECT_EQ(sprite->texture(), game::NetMenuManager::defaultAvatar());
        } else {
            EXPECT_EQ(sprite->texture()->width(), c.shownWidth);
        }
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.containsPart(c.logged));
        } else {
            EXPECT_FALSE(log.containsPart("Duel:"));
        }

        // Both players leave before the next round: Bob creates a room of the same name again, and
        // Alice must search from the idle state that the checks below describe.
        lobby_->ExitFromRoom();
        ASSERT_TRUE(pumpUntil([&] { return !session_->client().inRoom(); }));
        frame();
        EXPECT_EQ(text(lobby_->enemyReadyText), "WAITING");
        EXPECT_EQ(text(lobby_->infoText), "WAITING PLAYER");
        EXPECT_EQ(text(lobby_->enemyPlayerText), "");
        EXPECT_FALSE(lobby_->enemyAvatar->entity().activeSelf());
        EXPECT_TRUE(lobby_->enemyAvatarPlaceholder->activeSelf()) << "nobody found, back again";
        ASSERT_TRUE(bob_.leaveRoom());
        // Being out of the room is not enough; the next round creates one as soon as it starts, so
        // the client must be ready again.
        ASSERT_TRUE(pumpUntil([&] { return !bob_.inRoom() && bob_.isConnectedAndReady(); }));
    }
}

TEST_F(NetMenuManagerTest, TheCreatorStartsTheCountdownOnBothDevicesAndPublishesItsCar) {
    aliceSearches();
    EXPECT_TRUE(session_->client().isMasterClient()) << "no open room: Alice made one";
    EXPECT_EQ(text(lobby_->myPlayerNameText), "Alice");
    // Both at and get throw, failing the test, if the scene is absent or is not a 32-bit integer.
    const auto scene =
        std::get<std::int32_t>(session_->client().room()->customProperties.at("Scene"));
    EXPECT_GE(scene, 2);
    EXPECT_LE(scene, 9);

    ASSERT_TRUE(bob_.setLocalPlayerProperties({{"Name", std::string("Bob")}}));
    ASSERT_TRUE(bob_.joinRandomRoom());
    ASSERT_TRUE(pumpUntil([&] { return text(lobby_->infoText) == "Player Found!"; }));
    ASSERT_TRUE(pumpUntil([&] { return text(lobby_->infoText) == "Starting Match In: 3 Secs"; }));
    std::vector<std::string> lines;
    // Collects the label's distinct texts in order, storing a text once however many frames it
    // stays. The wait ends when the timer has stopped and Alice's car properties have reached Bob,
    // since the two can come at different times.
    ASSERT_TRUE(pumpUntil(
        [&] {
            const std::string now = text(lobby_->infoText);
            if (lines.empty() || lines.back() != now) {
                lines.push_back(now);
            }
            return !lobby_->isTimerStart && bob_.room() &&
                   bob_.room()->player(1)->customProperties.contains("SelectedWheel");
        },
        12s));
    EXPECT_EQ(bobStarts_, 1) << "the buffered StartTimer reaches the opponent";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Starting Match In: 3 Secs", "Starting Match In: 2 Secs..",
                         "Starting Match In: 1 Secs..", "Starting Match In: 0 Secs.."}));
    const auto& alice = bob_.room()->player(1)->customProperties;
    // Alice has chosen no wheel, sticker or paint here, so these are the fallback values: index 0
    // twice, and white.
    EXPECT_EQ(alice.at("Name"), net::Value(std::string("Alice")));
    EXPECT_EQ(alice.at("SelectedWheel"), net::Value(std::int32_t{0}));
    EXPECT_EQ(alice.at("SelectedSticker"), net::Value(std::int32_t{0}));
    EXPECT_EQ(alice.at("BodyColor"), net::Value(net::Vec3{1, 1, 1})) << "the template's default";
}

TEST_F(NetMenuManagerTest, ARoomNamingNoRaceSceneIsLeftWithALogLine) {
    // Scene 42 is outside 2 to 9. The value comes from the other player's room, so Alice's lobby
    // has to check it itself.
    bobWaitsInARoom(std::nullopt, std::int32_t{42});
    net::NetworkView* bobLobby = bob_.view(game::NetMenuManager::kLobbyViewId);
    ASSERT_NE(bobLobby, nullptr);
    // Sent before Alice joins; a buffered call is kept and replayed to later arrivals, so she gets
    // the start signal in a room whose scene she cannot use.
    ASSERT_TRUE(
        bob_.rpc(game::NetMenuManager::kLobbyViewId, "StartTimer", net::RpcTarget::AllBuffered));
    aliceSearches();
    ASSERT_TRUE(pumpUntil([&] { return !session_->client().inRoom(); }, 8s));
    EXPECT_TRUE(log.containsPart("names no race scene; leaving it"));
    // Leaving must not have set off a scene change on the way out.
    EXPECT_FALSE(engine_.sceneLoadPending());
}

}  // namespace
