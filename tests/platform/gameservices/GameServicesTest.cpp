/*
 * Exercises achievement reports, sign-in and account pictures by adding a GameServices module to
 * an engine, calling it and stepping frames until the answer callback has run. A report made now
 * is answered at the end of the next frame, so the tests step two frames before they look.
 * Progress goes to one named space of an in-memory store, under a key built from the account name,
 * a separator and the achievement identifier, and is read back from there. A report is kept only
 * with a store, a signed-in account, a known identifier and a numeric progress. The account tests
 * build on the same fixture, while the picture test needs no engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/image/PngCodec.hpp"
#include "engine/store/StoreModule.hpp"
#include "platform/gameservices/AccountAvatar.hpp"
#include "platform/gameservices/GameServices.hpp"
#include "support/EngineFixture.hpp"

namespace {

using platform::gameservices::GameServices;
using platform::gameservices::GameServicesSettings;

/// One answer as the caller saw it: its outcome and the frame it arrived in.
struct Answer {
    bool success = false;
    // Taken inside the callback, because by the time the test looks at it the clock has moved on.
    std::int64_t frame = 0;
};

// The engine comes from the base fixture and owns each module added here, so the returned
// references last as long as it does. A test that wants progress kept calls addStore before it
// adds the services.
class GameServicesTest : public testing_support::EngineFixture {
protected:
    // By default one achievement is known and reports are not forced to fail. The second setting
    // is the switch that makes a valid report fail.
    GameServices& addServices(GameServicesSettings settings = {{"achievement_distance"}, false}) {
        return engine.addModule(std::make_unique<GameServices>(std::move(settings)));
    }
    /// Services with a player signed in, as every report that is kept needs.
    GameServices& addSignedInServices() {
        GameServices& services = addServices();
        // EXPECT and not ASSERT, since ASSERT returns without a value and this helper has to
        // return a reference.
        EXPECT_TRUE(services.signInAs("Alice"));
        return services;
    }
    engine::Store& addStore() {
        return engine
            .addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()))
            .store();
    }
    // The callback refers to the caller's vector, so that vector has to outlive each frame in
    // which an answer can still arrive.
    GameServices::ReportDone recordInto(std::vector<Answer>& answers) {
        return [this, &answers](bool success) {
            answers.push_back({success, engine.clock().frameCount()});
        };
    }
};

/// Reports once from its first update, as game code does, and notes that frame.
class ReportOnUpdate : public engine::Behaviour {
public:
    ReportOnUpdate(GameServices& services, GameServices::ReportDone done)
        : services_(services), done_(std::move(done)) {}
    void update() override {
        // Also protects done_, which is moved away by the first report and must not be handed over
        // a second time.
        if (!reportedIn) {
            reportedIn = engine().clock().frameCount();
            services_.reportProgress("achievement_distance", 100.0, std::move(done_));
        }
    }
    std::optional<std::int64_t> reportedIn;

private:
    GameServices& services_;
    GameServices::ReportDone done_;
};

// The component makes its request in the middle of a frame. If that is frame n, the rest of frame
// n passes without an answer and the answer is stamped n + 1.
TEST_F(GameServicesTest, ReportMadeInAFrameIsAnsweredAtTheEndOfTheNextFrame) {
    addStore();
    auto& services = addSignedInServices();
    std::vector<Answer> answers;
    auto& reporter =
        engine.createEntity("reporter").addComponent<ReportOnUpdate>(services, recordInto(answers));
    frames(1);
    ASSERT_TRUE(reporter.reportedIn.has_value());
    EXPECT_TRUE(answers.empty()) << "answered in the frame of the request";
    frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].success);
    EXPECT_EQ(answers[0].frame, *reporter.reportedIn + 1);
    // Further frames give a repeated answer time to show up.
    frames(5);
    EXPECT_EQ(answers.size(), 1u) << "a report is answered once";
}

// The key literal is split after \x1f because a hex escape swallows as many hex digits as follow
// it, and the "ac" of "achievement" would be read as part of the number.
TEST_F(GameServicesTest, ProgressIsKeptInTheServicesOwnNamespaceOnly) {
    auto& store = addStore();
    auto& services = addSignedInServices();
    // A null callback is accepted: the progress is still kept, and nobody is told.
    services.reportProgress("achievement_distance", 100.0, nullptr);
    frames(2);
    // The signed-in account's name, the unit separator, the identifier.
    EXPECT_FLOAT_EQ(store.space(GameServices::kStoreSpace)
                        .getFloat("Alice\x1f"
                                  "achievement_distance"),
                    100.0f);
    EXPECT_FALSE(store.hasKey("achievement_distance")) << "leaked into the game's keys";
}

// What is kept is the highest report so far, limited to the range 0 to 100. Reports of 80 and then
// 30 leave 80, a report of 150 leaves 100 and one of -5 leaves 0.
TEST_F(GameServicesTest, ProgressIsClampedToCompletionAndNeverGoesDown) {
    struct Case {
        const char* name;
        std::vector<double> reports;
        float kept;
    };
    const Case cases[] = {
        {"rising", {40.0, 60.0}, 60.0f},
        {"falling", {80.0, 30.0}, 80.0f},
        {"above completion", {150.0}, 100.0f},
        {"negative", {-5.0}, 0.0f},
    };
    auto& store = addStore();
    auto& services = addSignedInServices();
    auto& account = store.space(GameServices::kStoreSpace);
    for (const auto& c : cases) {
        // Without this the 100 kept by the third case would still be there in the fourth, which
        // expects 0. It empties the whole space, yet the following reports still count for Alice,
        // who signed in before the loop.
        account.deleteAll();
        // The reports of a case are made back to back with no frame in between, so the highest one
        // has to win even among reports that are still waiting.
        for (const double progress : c.reports) {
            services.reportProgress("achievement_distance", progress, nullptr);
        }
        frames(2);
        // The fallback of -1 tells a missing key from a kept zero, so the negative case passes
        // only if 0 was really written.
        EXPECT_FLOAT_EQ(
            account.getFloat(GameServices::progressKey("Alice", "achievement_distance"), -1.0f),
            c.kept)
            << c.name;
    }
}

// Nobody signs in here, so the expected log lines also show that these four reasons are given
// without an account. Each refusal still answers the caller, with false.
TEST_F(GameServicesTest, RefusedReportsFailWithALogLineAndKeepNothing) {
    struct Case {
        const char* name;
        bool failReports;
        std::string id;
        double progress;
        // A piece of the log line that is particular to the reason, so a refusal for some other
        // reason does not pass.
        const char* logPart;
    };
    const Case cases[] = {
        {"forced failure", true, "achievement_distance", 100.0, "set to fail reports"},
        {"empty identifier", false, "", 100.0, "no achievement identifier"},
        {"unknown identifier", false, "achievement_unknown", 100.0,
         "no achievement \"achievement_unknown\""},
        {"progress not a number", false, "achievement_distance",
         std::numeric_limits<double>::quiet_NaN(), "is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are handed over when the module is built, so each case gets an engine, a
        // store and services of its own.
        engine::Engine run(1);
        // The log belongs to the fixture and spans all cases, so lines of earlier ones are dropped
        // first.
        log.clear();
        auto& store =
            run.addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()))
                .store();
        auto& services = run.addModule(std::make_unique<GameServices>(
            GameServicesSettings{{"achievement_distance"}, c.failReports}));
        std::vector<bool> answers;
        services.reportProgress(c.id, c.progress,
                                [&](bool success) { answers.push_back(success); });
        run.frame(kFrameTime);
        run.frame(kFrameTime);
        // Comparing the whole vector checks two things at once: the answer was false, and it came
        // exactly once.
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_TRUE(log.containsPart(c.logPart));
        // Not even a zero or an empty entry may be left behind by a refused report.
        EXPECT_TRUE(store.space(GameServices::kStoreSpace).entries().empty());
    }
}

// Covers both ways to have no account: never signed in, and signed out after a report that was
// kept.
TEST_F(GameServicesTest, WithNobodySignedInAReportIsRefusedAndKeptNowhere) {
    auto& store = addStore();
    auto& services = addServices();
    std::vector<Answer> answers;
    services.reportProgress("achievement_distance", 100.0, recordInto(answers));
    frames(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].success);
    EXPECT_TRUE(log.containsPart("nobody is signed in"));
    EXPECT_TRUE(store.space(GameServices::kStoreSpace).entries().empty());

    // Signed out again after a sign-in, the account's progress stays as it was.
    ASSERT_TRUE(services.signInAs("Alice"));
    services.reportProgress("achievement_distance", 40.0, recordInto(answers));
    frames(2);
    services.signOut();
    // 100 would raise the kept 40 if it got through, so reading 40 at the end shows that the
    // refused report wrote nothing.
    services.reportProgress("achievement_distance", 100.0, recordInto(answers));
    frames(2);
    // The refused report from the first half is answers[0], so the two new ones are at 1 and 2.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[1].success);
    EXPECT_FALSE(answers[2].success);
    EXPECT_FLOAT_EQ(store.space(GameServices::kStoreSpace)
                        .getFloat(GameServices::progressKey("Alice", "achievement_distance")),
                    40.0f);
}

// Alice and Bob take turns on one store. The numbers are chosen so that a shared record would
// show: Bob reports less than Alice on one achievement and is the only one to report the other.
TEST_F(GameServicesTest, EachAccountKeepsItsOwnProgress) {
    auto& store = addStore();
    auto& services = addServices({{"achievement_distance", "achievement_wheel"}, false});
    auto& account = store.space(GameServices::kStoreSpace);
    ASSERT_TRUE(services.signInAs("Alice"));
    services.reportProgress("achievement_distance", 100.0, nullptr);
    frames(2);

    // Another player signs in on the same device: nothing of Alice's is theirs.
    services.signOut();
    ASSERT_TRUE(services.signInAs("Bob"));
    frames(2);
    std::vector<Answer> answers;
    // With a single maximum for both players this 30 would be lost under Alice's 100.
    services.reportProgress("achievement_distance", 30.0, recordInto(answers));
    services.reportProgress("achievement_wheel", 100.0, recordInto(answers));
    frames(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].success && answers[1].success);
    EXPECT_FLOAT_EQ(account.getFloat("Bob\x1f"
                                     "achievement_distance",
                                     -1.0f),
                    30.0f)
        << "Alice's completion raised Bob's progress";
    EXPECT_FLOAT_EQ(account.getFloat("Bob\x1f"
                                     "achievement_wheel",
                                     -1.0f),
                    100.0f);

    // Coming back must neither lower Alice's 100 to Bob's 30 nor give her an entry for the wheel.
    services.signOut();
    ASSERT_TRUE(services.signInAs("Alice"));
    frames(2);
    EXPECT_FLOAT_EQ(account.getFloat("Alice\x1f"
                                     "achievement_distance",
                                     -1.0f),
                    100.0f);
    EXPECT_FALSE(
        account.hasKey("Alice\x1f"
                       "achievement_wheel"))
        << "Bob's wheel became Alice's";
}

// Progress under a bare identifier is moved to the key of the account named in the store, whoever
// signs in next. The first half does this with a silent sign-in by the same account, the second
// with a sign-in under another name.
TEST_F(GameServicesTest, ProgressKeptBeforeItWasPerAccountGoesToTheAccountStoredThen) {
    auto& store = addStore();
    auto& account = store.space(GameServices::kStoreSpace);
    // As an earlier version left the store: Alice signed in, progress under the bare identifier.
    account.setString("AccountName", "Alice");
    // Silent sign-in succeeds only when the store holds both an account name and this flag.
    account.setInt("SignedIn", 1);
    account.setFloat("achievement_distance", 60.0f);
    auto& services = addServices();
    // The first argument asks for a silent sign-in, and the missing callback is fine because the
    // result is read from isSignedIn.
    services.authenticate(true, nullptr);
    frames(2);
    ASSERT_TRUE(services.isSignedIn());
    // The old key has to go once it is moved, or an account that signs in later could claim the
    // same progress.
    EXPECT_FALSE(account.hasKey("achievement_distance"));
    EXPECT_FLOAT_EQ(account.getFloat("Alice\x1f"
                                     "achievement_distance",
                                     -1.0f),
                    60.0f);

    // Stored that way again, then a different name signs in: the progress stays Alice's.
    account.setFloat("achievement_distance", 80.0f);
    // The bare 80 is higher than the 60 already under Alice's key, so finding 80 there later
    // proves that it was moved and not that the old value simply stayed.
    services.signOut();
    ASSERT_TRUE(services.signInAs("Bob"));
    frames(2);
    EXPECT_FALSE(account.hasKey("achievement_distance"));
    EXPECT_FLOAT_EQ(account.getFloat("Alice\x1f"
                                     "achievement_distance",
                                     -1.0f),
                    80.0f);
    EXPECT_FALSE(
        account.hasKey("Bob\x1f"
                       "achievement_distance"));
}

// Nobody is signed in either, but the log has to name the missing store.
TEST_F(GameServicesTest, RunWithoutAStoreFailsReports) {
    auto& services = addServices();
    std::vector<Answer> answers;
    services.reportProgress("achievement_distance", 100.0, recordInto(answers));
    frames(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].success);
    EXPECT_TRUE(log.containsPart("no store"));
}

// If a new report were answered in the same round, a callback that reports again each time could
// keep a frame from ending.
TEST_F(GameServicesTest, ReportMadeFromAnAnswerWaitsForALaterFrame) {
    addStore();
    auto& services = addSignedInServices();
    std::vector<Answer> answers;
    services.reportProgress("achievement_distance", 50.0, [&](bool success) {
        // Recorded before the inner report is made, so the outer answer comes first in the vector.
        answers.push_back({success, engine.clock().frameCount()});
        services.reportProgress("achievement_distance", 100.0, recordInto(answers));
    });
    // Two frames for the first answer and two for the one it asks for.
    frames(4);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_GT(answers[1].frame, answers[0].frame);
}

}  // namespace

namespace {

using platform::gameservices::AccountAvatar;

// Starts with a store and services in place and nobody signed in.
class AccountTest : public GameServicesTest {
protected:
    void SetUp() override {
        store = &addStore();
        services = &addServices();
    }
    /// Asks for a sign-in and returns what it answered, after the frames it takes.
    std::optional<bool> signIn(bool silent, int framesToWait = 2) {
        // Stays empty if no answer came, which is different from an answer of false. The callback
        // writes to this local, so framesToWait has to cover the whole wait.
        std::optional<bool> answer;
        services->authenticate(silent, [&answer](bool success) { answer = success; });
        frames(framesToWait);
        return answer;
    }
    // Neither pointer owns anything: both point into modules held by the engine.
    engine::Store* store = nullptr;
    GameServices* services = nullptr;
};

TEST_F(AccountTest, SilentSignInNeedsAStoredSignedInAccountAndThePictureFollowsTheName) {
    // The store is still empty, so there is no account to sign in silently.
    EXPECT_EQ(signIn(true), std::optional<bool>(false));
    ASSERT_TRUE(services->signInAs("Alice"));
    std::optional<bool> answer;
    services->authenticate(true, [&](bool success) { answer = success; });
    frames(2);
    ASSERT_EQ(answer, std::optional<bool>(true));
    EXPECT_EQ(services->userName(), "Alice");
    EXPECT_EQ(services->userImage(), nullptr) << "the name comes first, the picture later";
    // The picture gets two more frames, after the two that brought the name.
    frames(2);
    ASSERT_NE(services->userImage(), nullptr);
    EXPECT_EQ(services->userImage()->width(), AccountAvatar::kMaxSide);

    // A new run signs in silently from what the store kept; a signed-out one does not.
    engine::Engine next(1);
    next.addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()));
    auto& account = store->space(GameServices::kStoreSpace);
    auto& nextAccount =
        next.findModule<engine::StoreModule>()->store().space(GameServices::kStoreSpace);
    // Copies the text and integer entries, the two types in which the account name and the
    // signed-in flag are stored. Entries of any other type are left out.
    for (const auto& entry : account.entries()) {
        if (const auto* text = std::get_if<std::string>(&entry.value)) {
            nextAccount.setString(entry.key, *text);
        } else if (const auto* number = std::get_if<std::int32_t>(&entry.value)) {
            nextAccount.setInt(entry.key, *number);
        }
    }
    // No achievements are listed, since signing in does not depend on them.
    auto& again = next.addModule(std::make_unique<GameServices>(GameServicesSettings{}));
    std::optional<bool> silent;
    again.authenticate(true, [&](bool success) { silent = success; });
    next.frame(kFrameTime);
    next.frame(kFrameTime);
    EXPECT_EQ(silent, std::optional<bool>(true));
    EXPECT_EQ(again.userName(), "Alice");

    // The name and the state are checked without stepping a frame, so signing out has to take
    // effect at once.
    services->signOut();
    EXPECT_FALSE(services->isSignedIn());
    EXPECT_TRUE(services->userName().empty());
    EXPECT_EQ(signIn(true), std::optional<bool>(false)) << "signed out stays signed out";
}

// Follows one pending request through several refused attempts to an accepted one, and then a
// second request that is cancelled.
TEST_F(AccountTest, InteractiveSignInShowsTheScreenOnceAndTakesOnlyValidNamesAndPictures) {
    EXPECT_EQ(signIn(false), std::optional<bool>(false)) << "no screen to ask on";
    int shown = 0;
    services->setSignInScreen([&shown] { ++shown; });
    std::vector<bool> answers;
    // Two requests while the screen is open share it: it is shown once, and the one completed
    // sign-in answers both.
    services->authenticate(false, [&](bool s) { answers.push_back(s); });
    services->authenticate(false, [&](bool s) { answers.push_back(s); });
    EXPECT_EQ(shown, 1);

    // A valid picture, so that the rows with a bad name can fail for the name alone.
    const auto picture = AccountAvatar::generated("Bob").png;
    struct Case {
        const char* name;
        std::string displayName;
        std::vector<std::uint8_t> avatar;
        bool taken;
    };
    // Each row breaks a single rule. The byte 0xFF cannot occur in UTF-8, and the 200 by 20
    // picture is too large on one side only, which is enough to refuse it.
    const std::vector<Case> cases{
        {"empty name", "", picture, false},
        {"seventeen characters", "ABCDEFGHIJKLMNOPQ", picture, false},
        {"control character", "Bo\tb", picture, false},
        {"broken text", "Bo\xFF", picture, false},
        {"not a picture", "Bob", {1, 2, 3, 4}, false},
        {"picture larger than 128 a side", "Bob",
         engine::PngCodec()
             .encode(engine::Texture("big", 200, 20, std::vector<std::uint8_t>(200 * 20 * 4, 9)))
             .bytes,
         false},
    };
    for (const auto& c : cases) {
        // completeSignIn returns an empty text when it accepts and a description of the problem
        // when it does not.
        EXPECT_EQ(services->completeSignIn(c.displayName, c.avatar).empty(), c.taken) << c.name;
    }
    // Sixteen accented letters of two bytes each make 32 bytes, so the limit of sixteen has to
    // count characters and not bytes.
    std::string sixteenAccented;
    for (int i = 0; i < 16; ++i) {
        sixteenAccented += "\xC3\xA9";
    }
    EXPECT_EQ(services->completeSignIn(sixteenAccented, picture), "");
    frames(2);
    // Exactly two answers: the refused attempts left both requests waiting instead of failing
    // them.
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(services->userName(), sixteenAccented);

    services->signOut();
    services->authenticate(false, [&](bool s) { answers.push_back(s); });
    // The finished sign-in closed the first request, so a new one shows the screen again.
    EXPECT_EQ(shown, 2);
    services->cancelSignIn();
    frames(2);
    EXPECT_EQ(answers.back(), false);
    EXPECT_FALSE(services->isSignedIn());
}

// Pictures are compared as decoded pixels, which keeps the checks independent of how the PNG bytes
// are packed.
TEST(AccountAvatar, PicturesAreDrawnPerNameAndFilesAreScaledDownAndEncodedAgain) {
    const engine::PngCodec codec;
    const auto alice = codec.decode(AccountAvatar::generated("Alice").png, "a");
    const auto again = codec.decode(AccountAvatar::generated("Alice").png, "a");
    const auto bob = codec.decode(AccountAvatar::generated("Bob").png, "b");
    ASSERT_TRUE(alice.ok() && again.ok() && bob.ok());
    EXPECT_EQ(alice.texture->width(), 128);
    // The same name has to give the same picture each time, while another name gives a different
    // one.
    EXPECT_EQ(alice.texture->pixels(), again.texture->pixels());
    EXPECT_NE(alice.texture->pixels(), bob.texture->pixels());

    // A wide photo keeps its shape; a small one its size.
    std::vector<std::uint8_t> wide(512 * 256 * 4, 200);
    // The longer side decides the scale: 128 / 512 is a quarter, so 256 becomes 64.
    const auto scaled = codec.decode(
        AccountAvatar::fromPng(codec.encode(engine::Texture("w", 512, 256, wide)).bytes).png, "s");
    ASSERT_TRUE(scaled.ok());
    EXPECT_EQ(scaled.texture->width(), 128);
    EXPECT_EQ(scaled.texture->height(), 64);
    // In a picture filled with one value scaling has nothing to blend, so 200 must come out as
    // 200.
    EXPECT_EQ(scaled.texture->pixels()[0], 200);
    // 40 by 30 is within the limit on both sides and must not be enlarged.
    const auto small = codec.decode(
        AccountAvatar::fromPng(
            codec.encode(engine::Texture("s", 40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 5)))
                .bytes)
            .png,
        "s");
    ASSERT_TRUE(small.ok());
    EXPECT_EQ(small.texture->width(), 40);

    // Only half of the eight-byte PNG signature, and a path that does not exist: both give a
    // failed result that the caller can test.
    EXPECT_FALSE(AccountAvatar::fromPng({0x89, 'P', 'N', 'G'}).ok());
    EXPECT_FALSE(AccountAvatar::fromFile("/nonexistent/picture.png").ok());
}

}  // namespace
