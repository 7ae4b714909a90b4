/*
 * Checks the slide-in of a results panel's rows and the count-up of its figures while scaled time
 * stands still, so progress has to come from real time. A test builds rows and labels under one
 * panel, sets them off by a broadcast message or a direct call, steps frames, and reads back
 * positions, label texts, playing voices and log lines. Rows are chained by a pointer to the row
 * before, and a label inside a row holds its count until that row has arrived. Expected times
 * follow from a rate of 1500 units a second: 3000 takes 2 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "support/EngineFixture.hpp"
#include "template/animations/KV_ButtonSlideAnimation.hpp"
#include "template/animations/KV_CountAnimation.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace {

using racing::KV_ButtonSlideAnimation;
using racing::KV_CountAnimation;

/// A results panel on a canvas while the game is paused (time scale 0, listener paused), with the
/// template's two animation sounds in the run's library.
class ResultsAnimationsTest : public testing_support::EngineFixture {
protected:
    // The clips are filed under the names held by the shared properties, so the sounds the
    // animations play can be matched with the objects kept here. The log is emptied last, so that
    // lines written during set-up do not reach the tests that count records.
    void SetUp() override {
        const auto& properties = racing::KV_VantorroProperties::Instance();
        auto& library = engine.addModule(std::make_unique<engine::AudioLibrary>());
        slideClip = engine::AudioClip::silent(properties.labelSlideAudioClip, 0.2);
        countClip = engine::AudioClip::silent(properties.countingPointsAudioClip, 0.1);
        library.add(properties.labelSlideAudioClip, slideClip);
        library.add(properties.countingPointsAudioClip, countClip);
        audio = &engine.addModule(std::make_unique<engine::AudioSystem>(engine));
        audio->setListenerPaused(true);
        engine.clock().setTimeScale(0.0f);
        panel = &engine.createEntity("Results");
        panel->addComponent<engine::Canvas>();
        log.clear();
    }

    // A null `previous` leaves the row unchained. A row that is passed has to exist already, so a
    // test that creates the last row first sets `previousRow` afterwards.
    KV_ButtonSlideAnimation& row(const std::string& name, glm::vec2 home,
                                 KV_ButtonSlideAnimation* previous = nullptr) {
        auto& entity = engine.createEntity(name, panel);
        entity.addComponent<engine::RectTransform>().setAnchoredPosition(home);
        auto& slide = entity.addComponent<KV_ButtonSlideAnimation>();
        slide.previousRow = previous;
        return slide;
    }

    // Without `parent` the label hangs straight on the panel and has no row to wait for; with a
    // row's entity as parent its count waits for that row. The text has to be in place before
    // GetNumber, which takes the target from it.
    KV_CountAnimation& label(const std::string& text, engine::Entity* parent = nullptr) {
        auto& entity = engine.createEntity("Figure", parent ? parent : panel);
        entity.addComponent<engine::RectTransform>();
        entity.addComponent<engine::Text>(text);
        return entity.addComponent<KV_CountAnimation>();
    }

    static const std::string& shown(const KV_CountAnimation& count) {
        return count.entity().getComponent<engine::Text>()->text();
    }
    static void write(KV_CountAnimation& count, const std::string& text) {
        count.entity().getComponent<engine::Text>()->setText(text);
    }
    static glm::vec2 position(const KV_ButtonSlideAnimation& slide) {
        return slide.entity().getComponent<engine::RectTransform>()->anchoredPosition();
    }

    // Real time goes on at time scale 0, so it is the clock that the expected durations are
    // measured on.
    [[nodiscard]] double now() const { return engine.clock().realtimeSinceStartup(); }

    /// Runs frames until `until` seconds of real time after `start`.
    void runUntil(double start, double until) {
        // The slack absorbs rounding in the summed frame times: sixty steps of 1/60 s may add up
        // to a hair under 1.0, and without it one frame too many would run.
        while (now() < start + until - 1e-9) {
            frames(1);
        }
    }

    /// True when `clip` is heard now; while the listener is paused only sources that play
    /// through the pause are heard.
    [[nodiscard]] bool hears(const std::shared_ptr<const engine::AudioClip>& clip) const {
        // Clips are compared by pointer, not by name or length, so a voice counts only if it plays
        // the very object put in the library by SetUp.
        const auto voices = audio->voices();
        return std::any_of(voices.begin(), voices.end(),
                           [&](const auto& voice) { return voice.clip == clip; });
    }

    // The messages go down from the panel, so they also reach labels nested inside rows. The
    // slides are set off first, and the counts then find their rows still on the way.
    void animatePanel() {
        panel->broadcastMessage(KV_ButtonSlideAnimation::kAnimateMessage);
        panel->broadcastMessage(KV_CountAnimation::kGetNumberMessage);
    }

    // The engine owns the audio system and the panel; these pointers are set anew by SetUp for
    // each test.
    engine::AudioSystem* audio = nullptr;
    engine::Entity* panel = nullptr;
    // Shared with the library and kept here as the identities that `hears` and the voice counts
    // compare against.
    std::shared_ptr<const engine::AudioClip> slideClip;
    std::shared_ptr<const engine::AudioClip> countClip;
};

TEST_F(ResultsAnimationsTest, CountUpEndsExactlyOnItsTargetAfterTargetOver1500RealSeconds) {
    struct Case {
        const char* text;
        double target;
        const char* last;  // what the label ends on
    };
    // The last text is the target rounded to a whole number: 1234.4 ends on 1234, 412.50 on 413,
    // and -0.4 on 0 without a minus sign. Blanks around a number are accepted.
    const Case cases[] = {
        {"3000", 3000.0, "3000"}, {"1234.4", 1234.4, "1234"}, {"412.50", 412.5, "413"},
        {"-750", -750.0, "-750"}, {" 90 ", 90.0, "90"},       {"0", 0.0, "0"},
        {"-0.4", -0.4, "0"},
    };
    for (const auto& c : cases) {
        KV_CountAnimation& count = label(c.text);
        panel->broadcastMessage(KV_CountAnimation::kGetNumberMessage);
        EXPECT_EQ(shown(count), "0") << c.text;
        EXPECT_DOUBLE_EQ(count.target(), c.target) << c.text;

        const double start = now();
        // 3000 / 1500 gives 2 s and -750 gives 0.5 s. For 0 and -0.4 the duration is below the
        // 0.05 s margin, so the loop is not entered and only the end is checked.
        const double duration = std::abs(c.target) / KV_CountAnimation::kUnitsPerSecond;
        double previous = 0.0;
        // Stopping 0.05 s early leaves 75 units to go, more than the 25 that a frame of 1/60 s
        // adds, so the final text cannot yet be due inside the loop.
        while (now() < start + duration - 0.05) {
            frames(1);
            const std::string& text = shown(count);
            ASSERT_EQ(text.find('.'), std::string::npos) << c.text << " showed " << text;
            ASSERT_NE(text, c.last) << c.text << " ended early";
            const double value = std::stod(text);
            // Magnitudes are compared so that the same check serves a negative target, which
            // counts down from 0.
            EXPECT_GE(std::abs(value), std::abs(previous)) << c.text << " counted away";
            previous = value;
        }
        runUntil(start, std::max(duration, kFrameTime));  // counting needs at least a frame
        EXPECT_EQ(shown(count), c.last) << c.text;
        EXPECT_FALSE(count.counting()) << c.text;
        // The next case broadcasts to the whole panel again, so the finished label is removed
        // first.
        engine.destroy(count.entity());
        frames(1);
    }
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ResultsAnimationsTest, CountUpKeepsItsRateWhenAFrameTakesLong) {
    KV_CountAnimation& count = label("3000");
    count.GetNumber();
    // One frame of 0.25 s has to add 0.25 * 1500 = 375 units. Seven such frames give 2625 and the
    // eighth lands on 3000, so a long frame neither slows the count nor carries it past the
    // target.
    frames(1, 0.25);
    EXPECT_EQ(shown(count), "375");
    frames(6, 0.25);
    EXPECT_EQ(shown(count), "2625");
    frames(1, 0.25);
    EXPECT_EQ(shown(count), "3000");
}

TEST_F(ResultsAnimationsTest, CountingWaitsForItsRowToArriveAndSoundsThroughThePause) {
    KV_ButtonSlideAnimation& slide = row("Distance", {0.0f, -40.0f});
    slide.slideTime = 0.5f;
    // Parenting the label to the row's entity is what ties the count to the slide.
    KV_CountAnimation& count = label("1500", &slide.entity());
    animatePanel();
    EXPECT_FALSE(slide.arrived());
    // A count that is still waiting for its row already reports itself as counting.
    EXPECT_TRUE(count.counting());

    const double start = now();
    while (!slide.arrived()) {
        frames(1);
        ASSERT_LT(now(), start + 2.0) << "the row never arrived";
        // The frame of arrival itself is left out, because the count is free to begin from there
        // on.
        if (!slide.arrived()) {
            EXPECT_EQ(shown(count), "0") << "counting before the row arrived, at " << now();
            EXPECT_FALSE(hears(countClip));
        }
    }
    // Arrival is seen only at frame ends, so it may differ from the slide time by a frame and a
    // half.
    EXPECT_NEAR(now() - start, 0.5, 1.5 / 60.0);
    const double arrival = now();
    frames(1);
    EXPECT_TRUE(hears(countClip)) << "the counting sound must play through the pause";
    // 1500 units take 1 s from the arrival, not from the message: at 0.9 s the count must still be
    // short of its target, at 1.0 s it must be there.
    runUntil(arrival, 0.9);
    EXPECT_NE(shown(count), "1500");
    runUntil(arrival, 1.0);
    EXPECT_EQ(shown(count), "1500");
    frames(1);
    EXPECT_FALSE(hears(countClip)) << "the counting sound outlived the count";
}

TEST_F(ResultsAnimationsTest, LabelThatIsNotANumberCountsToZeroWithALogLine) {
    // The number must fill the whole label, so trailing letters and a decimal comma are refused,
    // as are a leading plus, a doubled sign and the words for non-finite values. 1e999 is well
    // formed but exceeds the range of a double.
    const char* texts[] = {"", "   ", "abc", "12abc", "1,5", "+7", "inf", "nan", "1e999", "--3"};
    for (const char* text : texts) {
        log.clear();
        KV_CountAnimation& count = label(text);
        count.GetNumber();
        EXPECT_EQ(count.target(), 0.0) << '"' << text << '"';
        EXPECT_EQ(shown(count), "0") << '"' << text << '"';
        // Exactly one line per label; the log is cleared at the top of each round to make that
        // countable.
        EXPECT_EQ(log.records().size(), 1u) << '"' << text << '"';
        EXPECT_TRUE(log.containsPart("is not a number; counting to 0")) << '"' << text << '"';
        frames(2);
        EXPECT_EQ(shown(count), "0") << '"' << text << '"';
        EXPECT_FALSE(count.counting()) << '"' << text << '"';
        engine.destroy(count.entity());
        frames(1);
    }
}

TEST_F(ResultsAnimationsTest, SecondGetNumberRecountsTheSameTargetUnlessTheLabelWasRewritten) {
    KV_CountAnimation& count = label("3000");
    count.GetNumber();
    // After 0.5 s the label shows about 750. Taking that as the new target is the mistake the next
    // call must not make.
    seconds(0.5);
    ASSERT_NE(shown(count), "0");
    ASSERT_NE(shown(count), "3000");

    count.GetNumber();  // while counting: the label shows a half-counted figure
    EXPECT_DOUBLE_EQ(count.target(), 3000.0);
    EXPECT_EQ(shown(count), "0");
    seconds(2.0);
    EXPECT_EQ(shown(count), "3000");

    count.GetNumber();  // after the end: the label shows the target it counted to
    EXPECT_DOUBLE_EQ(count.target(), 3000.0);

    write(count, "600");  // the results are shown again with new figures
    count.GetNumber();
    EXPECT_DOUBLE_EQ(count.target(), 600.0);
    // 600 / 1500 is 0.4 s, just enough for the rewritten figure to finish.
    seconds(0.4);
    EXPECT_EQ(shown(count), "600");
}

TEST_F(ResultsAnimationsTest, CountAskedWhileItsLabelIsHiddenCountsOnceShown) {
    auto& entity = engine.createEntity("Hidden", panel);
    entity.setActive(false);
    entity.addComponent<engine::Text>("90");
    auto& count = entity.addComponent<KV_CountAnimation>();
    count.GetNumber();  // called directly: a hidden label receives no messages
    EXPECT_EQ(shown(count), "0");
    // Ten frames would be ample for 90, which needs 0.06 s, so a label still on 0 shows that
    // hiding it holds the count.
    frames(10);
    EXPECT_EQ(shown(count), "0");
    entity.setActive(true);
    seconds(0.1);
    EXPECT_EQ(shown(count), "90");
}

TEST_F(ResultsAnimationsTest, RowsSlideInFromOffScreenInChainedOrderWhateverTheirOrderOnThePanel) {
    // The panel holds the last row first, so a chain that followed the order of the message
    // would show up here.
    auto& third = row("Third", {0.0f, -80.0f});
    auto& first = row("First", {10.0f, 0.0f});
    auto& second = row("Second", {0.0f, -40.0f}, &first);
    third.previousRow = &second;
    auto& loose = row("Loose", {0.0f, -120.0f});
    const std::vector<KV_ButtonSlideAnimation*> rows{&first, &second, &third, &loose};
    std::map<const KV_ButtonSlideAnimation*, glm::vec2> home;
    // Homes are noted before the message is sent, since Animate moves the rows to their start
    // offset at once, without waiting for a frame.
    for (const auto* r : rows) {
        home[r] = position(*r);
    }

    animatePanel();
    for (const auto* r : rows) {
        EXPECT_EQ(position(*r), home[r] + r->startOffset) << r->entity().name();
        EXPECT_GE(position(*r).x, engine::Canvas::kDefaultReferenceResolution.x)
            << r->entity().name() << " starts on the screen";
        EXPECT_FALSE(r->arrived()) << r->entity().name();
    }

    // Frame numbers of the first move and of the arrival. No frame has run before this loop, so a
    // row that starts at once moves in frame 1.
    std::map<const KV_ButtonSlideAnimation*, std::int64_t> moved;
    std::map<const KV_ButtonSlideAnimation*, std::int64_t> arrived;
    while (arrived.size() < rows.size()) {
        ASSERT_LT(now(), 3.0) << "a row never arrived";
        frames(1);
        const std::int64_t frame = engine.clock().frameCount();
        for (const auto* r : rows) {
            if (!moved.contains(r) && position(*r) != home[r] + r->startOffset) {
                moved[r] = frame;
            }
            if (!arrived.contains(r) && r->arrived()) {
                arrived[r] = frame;
            }
        }
    }
    EXPECT_EQ(moved[&first], 1);
    EXPECT_EQ(moved[&loose], 1) << "a row chained to none slides at once";
    // Equality is allowed, as a row may start in the very frame in which the one before it
    // arrives.
    EXPECT_GE(moved[&second], arrived[&first]);
    EXPECT_GE(moved[&third], arrived[&second]);
    EXPECT_GT(arrived[&third], arrived[&second]);
    for (const auto* r : rows) {
        // Compared exactly: the slide has to finish on the stored home, not merely close to it.
        EXPECT_EQ(position(*r), home[r]) << r->entity().name() << " did not end at home";
    }
}

TEST_F(ResultsAnimationsTest, EachSlidePlaysTheSlideSoundThroughThePauseWhenItStarts) {
    auto& first = row("First", {0.0f, 0.0f});
    auto& second = row("Second", {0.0f, -40.0f}, &first);
    // Longer than the 0.2 s slide clip, so the first row's voice has ended before the second row
    // starts.
    first.slideTime = 0.5f;
    animatePanel();
    frames(1);
    auto slideSounds = [&] {
        int count = 0;
        for (const auto& voice : audio->voices()) {
            count += voice.clip == slideClip ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(slideSounds(), 1);
    while (!first.arrived()) {
        frames(1);
    }
    frames(1);
    EXPECT_EQ(slideSounds(), 1) << "the second row's sound, the first's having ended";
    EXPECT_FALSE(second.arrived());
}

TEST_F(ResultsAnimationsTest, RepeatedAnimateSlidesToTheSameHome) {
    auto& only = row("Only", {25.0f, -40.0f});
    only.Animate();
    seconds(0.1);
    only.Animate();  // the results are shown again while the row is still on its way
    // The offset is applied to the original home. Were it added to the half-way position, the row
    // would end in the wrong place after each interrupted slide.
    EXPECT_EQ(position(only), glm::vec2(25.0f, -40.0f) + only.startOffset);
    seconds(1.0);
    EXPECT_TRUE(only.arrived());
    EXPECT_EQ(position(only), glm::vec2(25.0f, -40.0f));
}

TEST_F(ResultsAnimationsTest, RowWithoutARectTransformHoldsNoOneUp) {
    auto& bare = engine.createEntity("Bare", panel).addComponent<KV_ButtonSlideAnimation>();
    auto& next = row("Next", {0.0f, 0.0f}, &bare);
    animatePanel();
    // With nothing to move, the row counts as arrived straight away; otherwise the row chained to
    // it would wait for ever.
    EXPECT_TRUE(bare.arrived());
    EXPECT_TRUE(log.containsPart("has no RectTransform"));
    seconds(1.0);
    EXPECT_TRUE(next.arrived());
}

}  // namespace
