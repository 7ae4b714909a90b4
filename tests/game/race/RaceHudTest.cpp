/*
 * Puts known values into a race and reads back what the display makes of them: label texts,
 * sliding panels, siren volume, pursuer position and needle angle. Most tests start a race in its
 * countdown, write fields of the run, advance the engine by frames or seconds and then compare.
 * The labels refresh on a timer in game time, so their test advances past one period, while a
 * change of visibility is expected after a single frame. The last test drives a real car instead
 * and compares the needle with its engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "DrivingFixture.hpp"
#include "ResultsHudFixture.hpp"

namespace {

using testing_support::ResultsHudFixture;

class RaceHudTest : public ResultsHudFixture {
protected:
    // The room functions are static, so without this reset a test that sets them would change
    // which car the display accepts in later tests.
    void TearDown() override { game::RaceDashboardDisplay::room = {}; }

    /// Starts a race and holds it in the countdown, where the run measures nothing and keeps
    /// what a test gives it.
    void startHeld(int modeIndex) {
        profile().setInt("TimeAttackDistance", 5000);
        startRace(modeIndex);
        // A failed ASSERT leaves just this helper, not the calling test, and it needs the helper
        // to return void.
        ASSERT_EQ(hud->handler.get(), &run());
    }

    // Reads the parent because the panel is what slides and the label merely rides on it; meant
    // for labels built by panelLabel().
    [[nodiscard]] static glm::vec2 at(const engine::Text* label) {
        return label->entity().parent()->getComponent<engine::RectTransform>()->anchoredPosition();
    }
};

TEST_F(RaceHudTest, LabelsShowTheRunInTheirFormatsEveryFourHundredthsOfGameTime) {
    startHeld(3);
    game::KV_PlayerHandler& r = run();
    r.score = 1234.6f;
    r.speed = 187.4f;
    r.distance = 3.456f;
    r.highSpeedCurrent = 2.26f;
    r.opposideDirectionCurrent = 0.04f;
    r.timeLeft = 7.4f;
    r.combo = 3;
    r.bombTriggered = true;
    r.bombHealth = 12.3f;
    // Just over one refresh period of 0.04 s, so the labels have been rewritten once with the
    // values above.
    seconds(0.05);
    // Texts round to the nearest value: 1234.6 gives 1235, 2.26 gives 2.3 and 0.04 gives 0.0. A
    // lead of 12.3 reads 062 M, which fits five metres a point, 61.5, rounded up.
    const struct {
        const char* name;
        engine::Text* label;
        const char* expected;
    } cases[] = {
        {"score", hud->score.get(), "1235"},
        {"speed", hud->speed.get(), "187"},
        {"distance", hud->distance.get(), "3.46 km"},
        {"high-speed stretch", hud->highSpeed.get(), "2.3"},
        {"oncoming stretch", hud->oppositeDirection.get(), "0.0"},
        {"time, two digits", hud->timeLeft.get(), "07"},
        {"combo", hud->combo.get(), "x3"},
        {"pursuer metres, three digits", badgeText, "062 M"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.label->text(), c.expected) << c.name;
    }

    controller->Paused();  // the refresh runs in game time
    r.score = 99.0f;
    r.timeLeft = 123.6f;
    seconds(1.0);
    EXPECT_EQ(hud->score->text(), "1235") << "no refresh while paused";
    // Paused() is a toggle, so this second call lets game time run again and the values written
    // during the pause appear.
    controller->Paused();
    seconds(0.05);
    EXPECT_EQ(hud->score->text(), "99");
    // Two digits are a minimum width, so 123.6 s rounds to 124 and keeps all three.
    EXPECT_EQ(hud->timeLeft->text(), "124");
}

// Run values and, for each panel, the offset from its rest position where it should settle; an
// offset of zero means fully in view.
struct SlideCase {
    const char* name;
    int combo;
    float highSpeedCurrent;
    float oppositeCurrent;
    glm::vec2 comboOffset;
    glm::vec2 highSpeedOffset;
    glm::vec2 oppositeOffset;
};

// Names the case in test listings.
void PrintTo(const SlideCase& c, std::ostream* out) {
    *out << c.name;
}

class HudSlideTest : public RaceHudTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(HudSlideTest, PanelsSlideToTheirTargets) {
    const SlideCase& c = GetParam();
    startHeld(1);
    run().combo = c.combo;
    run().highSpeedCurrent = c.highSpeedCurrent;
    run().opposideDirectionCurrent = c.oppositeCurrent;
    frames(1);
    // In the "all in" case the target is the rest position itself, so this passes only if the
    // panel has already moved off it while the combo was 0.
    EXPECT_NE(at(hud->combo.get()), kComboRest + c.comboOffset)
        << c.name << ": a panel slides, it does not jump";
    seconds(3.0);
    // Half a unit counts as arrived, so a slide that closes in on its target without landing on it
    // exactly still passes.
    const auto near = [](glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 0.5f; };
    EXPECT_TRUE(near(at(hud->combo.get()), kComboRest + c.comboOffset)) << c.name;
    EXPECT_TRUE(near(at(hud->highSpeed.get()), kHighSpeedRest + c.highSpeedOffset)) << c.name;
    EXPECT_TRUE(near(at(hud->oppositeDirection.get()), kOppositeDirectionRest + c.oppositeOffset))
        << c.name;
}

// The two cases sit on either side of the thresholds: a combo of 1 or a stretch of exactly 0.1 s
// keeps a panel out, a combo of 2 or a stretch of 0.11 s brings it in.
INSTANTIATE_TEST_SUITE_P(Targets, HudSlideTest,
                         ::testing::Values(SlideCase{"all out: one near miss, stretches of 0.1 s",
                                                     1,
                                                     0.1f,
                                                     0.1f,
                                                     {-500, 0},
                                                     {1500, 0},
                                                     {-1500, 0}},
                                           SlideCase{"all in: a chain of two, stretches past 0.1 s",
                                                     2,
                                                     0.11f,
                                                     0.11f,
                                                     {0, 0},
                                                     {0, 0},
                                                     {0, 0}}));

// The siren fades in a straight line from 0.5 at no lead to silence at 55 and stays silent beyond.
// The slider shows the lead as a fraction of 100.
TEST_F(RaceHudTest, EscapeLeadDrivesTheSliderSirenAndPursuer) {
    startHeld(3);
    run().bombTriggered = true;
    const struct {
        float lead;
        float volume;
    } cases[] = {{0.0f, 0.5f}, {55.0f, 0.0f}, {100.0f, 0.0f}};
    for (const auto& c : cases) {
        run().bombHealth = c.lead;
        seconds(0.05);
        EXPECT_FLOAT_EQ(siren->volume(), c.volume) << "lead " << c.lead;
        EXPECT_FLOAT_EQ(hud->bombSlider->value(), c.lead / 100.0f) << "lead " << c.lead;
        const glm::vec2 pursuer =
            hud->polis->entity().getComponent<engine::RectTransform>()->anchoredPosition();
        // The height follows the lead at -2 units a point, so 55 gives -110, while x keeps the 30
        // the fixture placed it at.
        EXPECT_EQ(pursuer, glm::vec2(30.0f, -2.0f * c.lead)) << "lead " << c.lead;
    }
    // Halfway to 55 the volume is half of 0.5, which pins the fade as linear between the end
    // points tested above.
    EXPECT_FLOAT_EQ(game::RaceDashboardDisplay::sirenVolume(27.5f), 0.25f);
}

TEST_F(RaceHudTest, PursuerAndBadgeShowOnlyOnceTheEscapeHasBegun) {
    startHeld(3);
    frames(1);
    EXPECT_FALSE(hud->polis->entity().activeSelf());
    EXPECT_FALSE(hud->polisIcon->entity().activeSelf());
    run().bombTriggered = true;
    frames(1);
    EXPECT_TRUE(hud->polis->entity().activeSelf());
    EXPECT_TRUE(hud->polisIcon->entity().activeSelf());
}

TEST_F(RaceHudTest, TimePanelShowsOnlyInTimeAttack) {
    const struct {
        int mode;
        bool shown;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        // Loading the race scene builds a new HUD and points hud at it, so hud must be read after
        // this call and not kept from the previous round.
        startHeld(c.mode);
        frames(1);
        EXPECT_EQ(hud->timeAttackImage->entity().activeSelf(), c.shown) << "mode " << c.mode;
    }
    // A time attack whose time label is switched off still brings its panel back.
    startHeld(2);
    hud->timeAttackImage->entity().setActive(false);
    hud->timeLeft->entity().setActive(false);
    frames(1);
    EXPECT_TRUE(hud->timeAttackImage->entity().activeSelf());
}

TEST_F(RaceHudTest, InARoomOnlyTheLocalPlayersCarTakesTheDisplay) {
    // Set before the race starts, because the display has already chosen its run by the time
    // startRace() returns. startHeld() would not do here: it asserts that a run was taken.
    game::RaceDashboardDisplay::room.inRoom = [] { return true; };
    game::RaceDashboardDisplay::room.isLocalPlayers = [](const game::KV_PlayerHandler&) {
        return false;
    };
    startRace(0);
    EXPECT_EQ(hud->handler.get(), nullptr) << "the opponent's replica is never shown";
}

// At 1500 rpm the angle is 70 - 1500 / 52 = 41.15 degrees and at 6500 it is 70 - 125 = -55. Below
// 1500 the formula is not used and the needle stays at 35, so it jumps on crossing the threshold.
TEST(RaceHudNeedle, RestsBelowFifteenHundredRpmAndTurnsWithTheEngineAbove) {
    EXPECT_FLOAT_EQ(game::RaceDashboardDisplay::needleAngle(1499.0f), 35.0f);
    EXPECT_NEAR(game::RaceDashboardDisplay::needleAngle(1500.0f), 41.15f, 0.01f);
    EXPECT_NEAR(game::RaceDashboardDisplay::needleAngle(6500.0f), -55.0f, 0.01f);
}

class RaceHudDrivingTest : public testing_support::DrivingFixture {};

TEST_F(RaceHudDrivingTest, NeedleFollowsTheRunningEngine) {
    raceAt(0, 90.0f);
    auto& needle = engine.createEntity("Needle");
    auto* hud = controller->gameplayCanvas->getComponent<game::RaceDashboardDisplay>();
    hud->devir = &needle.addComponent<engine::Image>();
    seconds(0.5);
    const float rpm = car().engineRpm();
    // Below 1500 rpm the needle rests at a fixed angle and the formula used for the expected value
    // would not hold.
    ASSERT_GE(rpm, 1500.0f);
    frames(1);
    // The dial turns one degree per 52 rpm from 70 degrees at rest (1500 rpm: 41.15 degrees).
    const float angle = 70.0f - car().engineRpm() / 52.0f;
    const glm::quat expected =
        engine::Transform::fromEuler({game::RaceDashboardDisplay::kNeedleTilt, 0.0f, angle});
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared; it is 1 when the two rotations agree.
    EXPECT_NEAR(std::abs(glm::dot(needle.transform().localRotation(), expected)), 1.0f, 1e-4f);
}

}  // namespace
