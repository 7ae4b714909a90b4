/*
 * Drives the score pop-ups through display and then inspects the entities that popUps returns,
 * reading their text, colour and anchors. The fixture builds the canvas and a holder that fills
 * it, with the displayer on the holder. Time passes only through frames, 60 of which make one
 * second, so the frame counts in the tests decide which pop-ups are still alive.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "support/EngineFixture.hpp"
#include "template/hud/KV_DynamicScoreDisplayer.hpp"

namespace hud_test {
namespace {

using racing::KV_DynamicScoreDisplayer;
using Side = KV_DynamicScoreDisplayer::Side;

class ScoreDisplayerTest : public testing_support::EngineFixture {
protected:
    ScoreDisplayerTest() {
        auto& canvas = engine.createEntity("Canvas");
        canvas.addComponent<engine::Canvas>();
        auto& holder = engine.createEntity("Score Pop-ups", &canvas);
        auto& rect = holder.addComponent<engine::RectTransform>();
        // Anchors from 0 to 1 with no extra size stretch the holder over its whole parent, so a
        // pop-up anchored at 0.3 sits at 30 percent of the canvas width.
        rect.setAnchorMin({0.0f, 0.0f});
        rect.setAnchorMax({1.0f, 1.0f});
        rect.setSizeDelta({0.0f, 0.0f});
        displayer = &holder.addComponent<KV_DynamicScoreDisplayer>();
    }

    [[nodiscard]] static const engine::Text& textOf(const engine::Entity& popUp) {
        return *popUp.getComponent<engine::Text>();
    }
    [[nodiscard]] static const engine::RectTransform& rectOf(const engine::Entity& popUp) {
        return *popUp.getComponent<engine::RectTransform>();
    }

    KV_DynamicScoreDisplayer* displayer = nullptr;
};

TEST_F(ScoreDisplayerTest, APopUpRisesAndFadesForOneSecondOfScaledTime) {
    displayer->display(133, Side::Left);
    auto shown = displayer->popUps();
    ASSERT_EQ(shown.size(), 1u);
    engine::Entity& popUp = *shown.front();
    EXPECT_EQ(textOf(popUp).text(), "+133");
    EXPECT_TRUE(popUp.activeInHierarchy());
    EXPECT_FLOAT_EQ(textOf(popUp).color().a, 1.0f);
    const float startY = rectOf(popUp).anchoredPosition().y;

    frames(30);  // half a second
    EXPECT_NEAR(textOf(popUp).color().a, 0.5f, 0.02f);
    EXPECT_GT(rectOf(popUp).anchoredPosition().y, startY);

    engine.clock().setTimeScale(0.0f);
    // Two seconds of unscaled time pass here, enough to end the pop-up if it ignored the time
    // scale.
    frames(120);
    EXPECT_TRUE(popUp.activeInHierarchy()) << "a paused game holds its pop-ups";
    engine.clock().setTimeScale(1.0f);

    // With the first 30 this makes 59 frames, just short of a second. The next two make 61, so
    // rounding at exactly 60 cannot decide the result.
    frames(29);
    EXPECT_TRUE(popUp.activeInHierarchy()) << "just before a second";
    frames(2);
    // The entity is still read after its time is up, so an expired pop-up must be switched off and
    // not destroyed at once.
    EXPECT_FALSE(popUp.activeInHierarchy()) << "gone once the second is over";
    EXPECT_TRUE(displayer->popUps().empty());
}

TEST_F(ScoreDisplayerTest, PopUpsShowOnTheirSideAndSeveralAtOnce) {
    struct Case {
        Side side;
        float anchorX;
    };
    const Case cases[] = {{Side::Left, 0.3f}, {Side::Right, 0.7f}, {Side::Center, 0.5f}};
    int score = 100;
    for (const Case& c : cases) {
        displayer->display(score++, c.side);
        // The gaps give the pop-ups different ages, yet 15 frames in all is a quarter of a second,
        // so none has expired when they are counted.
        frames(5);
    }
    const auto shown = displayer->popUps();
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(textOf(*shown[i]).text(), "+" + std::to_string(100 + i)) << "oldest first";
        EXPECT_FLOAT_EQ(rectOf(*shown[i]).anchorMin().x, cases[i].anchorX)
            << "side " << static_cast<int>(cases[i].side);
    }
}

TEST_F(ScoreDisplayerTest, AFullScreenGivesTheOldestPlaceToTheNewest) {
    // The scores run from 0 to kMaxPopUps + 2, three more than fit. Scores 0, 1 and 2 lose their
    // places, which leaves "+3" as the oldest. The loop must last well under 60 frames, or pop-ups
    // would go by expiry instead.
    for (int i = 0; i < KV_DynamicScoreDisplayer::kMaxPopUps + 3; ++i) {
        displayer->display(i, Side::Right);
        frames(1);
    }
    const auto shown = displayer->popUps();
    ASSERT_EQ(static_cast<int>(shown.size()), KV_DynamicScoreDisplayer::kMaxPopUps);
    EXPECT_EQ(textOf(*shown.front()).text(), "+3");
    EXPECT_EQ(textOf(*shown.back()).text(),
              "+" + std::to_string(KV_DynamicScoreDisplayer::kMaxPopUps + 2));
}

TEST_F(ScoreDisplayerTest, ASideOutsideTheThreeShowsInTheCentreWithALogLine) {
    // The cast produces a value that matches none of the three sides; the pop-up must still
    // appear, at the centre's anchor.
    displayer->display(200, static_cast<Side>(7));
    const auto shown = displayer->popUps();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(rectOf(*shown.front()).anchorMin().x, 0.5f);
    EXPECT_TRUE(log.containsPart("Score pop-up side 7"));
}

}  // namespace
}  // namespace hud_test
