/*
 * Counts a label from 0 to the number it showed. `GetNumber` reads that target and resets the
 * label, `update` waits for the enclosing row to arrive, then `count` moves the value by real time
 * until it lands, with the sound looping meanwhile. Because the label is both the source of the
 * target and the display, `shown_` records the text last written here.
 */
#include "template/animations/KV_CountAnimation.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Text.hpp"
#include "template/animations/KV_ButtonSlideAnimation.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace racing {
namespace {

[[nodiscard]] std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

/// The finite number `text` shows, or nothing when it shows something else.
[[nodiscard]] std::optional<double> shownNumber(std::string_view text) {
    const std::string_view digits = trimmed(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared too: "12 pts"
    // would otherwise read as 12. It also accepts "inf" and "nan", hence the finite test.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

/// `value` with no decimals, halves rounded away from zero, never "-0".
[[nodiscard]] std::string wholeNumber(double value) {
    // 2.5 becomes "3", -2.5 becomes "-3", and -0.4 rounds to -0.0, which is shown as "0".
    double rounded = std::round(value);
    if (rounded == 0.0) {  // -0.0 too, which becomes +0.0
        rounded = 0.0;
    }
    char text[400];  // the largest double has 309 digits
    const auto result =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 0);
    return std::string(text, result.ptr);
}

/// `current` moved by at most `step` towards `target`, landing on it rather than passing it.
[[nodiscard]] double moveTowards(double current, double target, double step) {
    if (std::abs(target - current) <= step) {
        return target;
    }
    // copysign points the step at the target: from 10 towards 4 with a step of 2 the result is 8.
    return current + std::copysign(step, target - current);
}

}  // namespace

KV_CountAnimation::KV_CountAnimation()
    : sound_(KV_VantorroProperties::Instance().countingPointsAudioClip) {}

void KV_CountAnimation::awake() {
    onMessage(std::string(kGetNumberMessage), [this](const std::any&) { GetNumber(); });
}

void KV_CountAnimation::GetNumber() {
    label_ = entity().getComponent<engine::Text>();
    if (!label_) {
        engine::Log::warning("Count-up on " + entity().path() + " has no Text to count on");
        return;
    }
    // Text equal to `shown_` is this counter's own output, so the earlier target stays. With a
    // target of 500, a second request while the label shows "120" counts to 500 again, not to 120.
    if (!target_ || label_->text() != shown_) {
        target_ = readTarget(*label_.get());
    }
    row_ = entity().getComponentInParent<KV_ButtonSlideAnimation>();
    sound_.stop();
    current_ = 0.0;
    show(0.0);
    phase_ = Phase::WaitingForRow;
}

double KV_CountAnimation::readTarget(const engine::Text& label) const {
    if (const auto number = shownNumber(label.text())) {
        return *number;
    }
    engine::Log::warning("Count-up on " + entity().path() + ": \"" + label.text() +
                         "\" is not a number; counting to 0");
    return 0.0;
}

void KV_CountAnimation::update() {
    if (phase_ == Phase::WaitingForRow && rowArrived()) {
        phase_ = Phase::Counting;
        sound_.playLooping(entity());
    }
    if (phase_ == Phase::Counting) {
        count(engine().clock().unscaledDeltaTime());
    }
}

bool KV_CountAnimation::rowArrived() const {
    const KV_ButtonSlideAnimation* row = row_.get();
    // A row that has not received "Animate" yet also reads as arrived, so for the count to wait,
    // the row must get that message before the next update.
    return !row || row->arrived();
}

void KV_CountAnimation::count(double deltaTime) {
    // The label can go away in mid-count, and the looping sound has to be stopped on this path
    // too.
    if (!label_) {
        phase_ = Phase::Done;
        sound_.stop();
        return;
    }
    const double target = *target_;
    current_ = moveTowards(current_, target, kUnitsPerSecond * deltaTime);
    if (std::abs(target - current_) <= kStopDistance) {
        show(target);
        phase_ = Phase::Done;
        sound_.stop();
        return;
    }
    show(current_);
}

void KV_CountAnimation::show(double value) {
    shown_ = wholeNumber(value);
    label_->setText(shown_);
}

}  // namespace racing
