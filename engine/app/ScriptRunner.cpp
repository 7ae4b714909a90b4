/*
 * Turns the lines of a parsed script into calls on the engine, the store and the automation hooks,
 * spread over frames. A call of advance first serves what is pending (a drag step, a frame count
 * or a timed wait) and only then executes lines, in order, until one leaves something pending
 * again. Commands do not wait themselves: they set framesLeft_, waitUntil_ or dragSteps_, which
 * blocked and continueDrag work off on later calls. A command that fails stores its message
 * through fail and returns false, which ends the run for good.
 */
#include "engine/app/ScriptRunner.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/Store.hpp"

namespace engine {
namespace {

constexpr double kFloatTolerance = 1e-4;
/// A drag without a frame count takes this many frames between its press and its release.
constexpr int kDragFrames = 20;

/// The words from `first` on, joined by single spaces, with "\n" standing for a line break.
std::string restOfLine(const ScriptLine& line, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < line.words.size(); ++i) {
        if (i > first) {
            text += ' ';
        }
        text += line.words[i];
    }
    std::string unescaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both characters are consumed, so a\nb shrinks from four characters to three. A backslash
        // before any other letter stays, which is what lets typeText find its \b afterwards.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            unescaped += '\n';
            ++i;
        } else {
            unescaped += text[i];
        }
    }
    return unescaped;
}

/// Key names may hold spaces ("left shift"): every word between the command and its last word.
std::string keyName(const ScriptLine& line) {
    std::string name;
    // The words key, left, shift, down give "left shift". Writing i + 1 < size rather than i <
    // size - 1 keeps the unsigned size from wrapping when there are no words.
    for (std::size_t i = 1; i + 1 < line.words.size(); ++i) {
        name += (i > 1 ? " " : "") + line.words[i];
    }
    return name;
}

// Used for failure messages. The stream prints a float 0.1 as 0.1 where std::to_string would give
// 0.100000; strings are quoted so that an empty one still shows.
std::string describe(const StoreValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        std::ostringstream out;
        out << *f;
        return out.str();
    }
    return "\"" + std::get<std::string>(value) + "\"";
}

// The stored type decides the comparison: a string must equal the expected text exactly, a number
// is compared by value, so a stored int 5 matches both "5" and "5.0".
bool matches(const StoreValue& value, const std::string& expected) {
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s == expected;
    }
    char* end = nullptr;
    const double number = std::strtod(expected.c_str(), &end);
    // The whole text has to be a number: for "5x" strtod stops at the x and the match fails. Empty
    // text needs its own test, because there the end pointer equals the start and would pass as
    // fully read.
    if (end != expected.c_str() + expected.size() || expected.empty()) {
        return false;
    }
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return static_cast<double>(*i) == number;
    }
    return std::abs(static_cast<double>(std::get<float>(value)) - number) <= kFloatTolerance;
}

}  // namespace

// The engine and the store are not owned and must outlive the runner. A null store is allowed; the
// pref commands then fail with a message.
ScriptRunner::ScriptRunner(Script script, Engine& engine, Store* store, AutomationHooks hooks)
    : script_(std::move(script)), engine_(engine), store_(store), hooks_(std::move(hooks)) {}

bool ScriptRunner::advance() {
    if (ended_) {
        return false;
    }
    if (continueDrag()) {
        return true;
    }
    if (blocked()) {
        return true;
    }
    const auto& lines = script_.lines();
    while (next_ < lines.size()) {
        // The index moves on before the line runs, so a command that asks for frames is not
        // executed again on the next call.
        const ScriptLine& line = lines[next_++];
        // A quit request ends the script without setting failure_, so it counts as a normal end.
        if (!execute(line) || engine_.quitRequested()) {
            ended_ = true;
            return false;
        }
        // Without a pending drag, blocked is asked right after the command and takes the first
        // frame off its count. With frames 3 the count goes 3 to 2 here, then to 1 and 0 on the
        // next two calls, so exactly three frames pass. Commands that leave nothing pending run on
        // within the same call.
        if (!dragSteps_.empty() || blocked()) {
            return true;
        }
    }
    ended_ = true;
    return false;
}

// Not a plain query: it uses up a frame of the count and, when a wait runs out, sends the release
// that was due. An extra call would shorten the script's timing.
bool ScriptRunner::blocked() {
    if (framesLeft_ > 0) {
        --framesLeft_;
        return true;
    }
    if (waitUntil_ < 0.0) {
        return false;
    }
    // The small slack lets a clock that is a rounding error short, such as 0.9999999999999999
    // against 1.0, count as arrived instead of costing one more frame.
    if (engine_.clock().realtimeSinceStartup() < waitUntil_ - 1e-9) {
        return true;
    }
    waitUntil_ = -1.0;
    // The key goes up before the next line executes, in the same call of advance, so that line
    // already finds it released.
    if (!releaseAfterWait_.empty() && hooks_.key) {
        hooks_.key(releaseAfterWait_, false);
    }
    releaseAfterWait_.clear();
    if (liftAfterWait_ && hooks_.touch) {
        std::string ignored;
        hooks_.touch(liftAfterWait_->x, liftAfterWait_->y, false, ignored);
        // The lift lands in the next frame; the script goes on once it has been handled.
        framesLeft_ = 1;
        liftAfterWait_.reset();
        return true;
    }
    return false;
}

// Indexes the words without checking their number, relying on the shape check in Script::parse. A
// new command needs its branch above the expectations, since every command not matched by then is
// treated as one.
bool ScriptRunner::execute(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& command = w[0];
    if (command == "wait") {
        waitUntil_ = engine_.clock().realtimeSinceStartup() + std::strtod(w[1].c_str(), nullptr);
        return true;
    }
    if (command == "frames") {
        framesLeft_ = std::llround(std::strtod(w[1].c_str(), nullptr));
        return true;
    }
    if (command == "click") {
        return click(line);
    }
    if (command == "tap") {
        return tap(line);
    }
    if (command == "type") {
        return typeText(line);
    }
    if (command == "drag") {
        return drag(line);
    }
    if (command == "key") {
        return pressKey(line);
    }
    if (command == "hold") {
        return holdKey(line);
    }
    if (command == "pref") {
        return setPref(line);
    }
    if (command == "load") {
        const int index = std::atoi(w[1].c_str());
        // Looked up first so that a wrong index fails with the script's line instead of reaching
        // loadScene.
        if (!engine_.scenes().find(index)) {
            return fail(line, "scene " + w[1] + " is not in the build");
        }
        engine_.loadScene(index);
        return true;
    }
    if (command == "screenshot") {
        return screenshot(line);
    }
    if (command == "quit") {
        engine_.quit();
        return true;
    }
    const std::string& what = w[1];
    if (what == "pref") {
        return expectPref(line);
    }
    if (what == "text") {
        return expectText(line);
    }
    if (what == "active") {
        return expectActive(line);
    }
    // What is left is the scene expectation, with the index as the third word.
    const int expected = std::atoi(w[2].c_str());
    if (engine_.activeSceneIndex() != expected) {
        return fail(line, "expected scene " + w[2] + ", found scene " +
                              std::to_string(engine_.activeSceneIndex()));
    }
    return true;
}

// Always returns false, so a command can fail and leave with one return statement.
bool ScriptRunner::fail(const ScriptLine& line, const std::string& message) {
    failure_ =
        script_.name() + ":" + std::to_string(line.number) + ": " + line.text + ": " + message;
    return false;
}

bool ScriptRunner::expectPref(const ScriptLine& line) {
    if (!store_) {
        return fail(line, "this run has no store");
    }
    const std::string& key = line.words[2];
    const std::string expected = restOfLine(line, 3);
    // The first entry with this key decides the outcome; a key that is absent is a failure, not an
    // empty value.
    for (const StoreEntry& entry : store_->entries()) {
        if (entry.key != key) {
            continue;
        }
        if (!matches(entry.value, expected)) {
            return fail(line, "expected " + expected + ", found " + describe(entry.value));
        }
        return true;
    }
    return fail(line, "expected " + expected + ", found no key " + key);
}

bool ScriptRunner::expectText(const ScriptLine& line) {
    // Inactive entities are included, so a label's text can be checked while it is hidden.
    Entity* entity = entityAt(line.words[2], true);
    if (!entity) {
        return fail(line, "no entity at " + line.words[2]);
    }
    const auto shown = hooks_.textOf ? hooks_.textOf(*entity) : std::nullopt;
    if (!shown) {
        return fail(line, line.words[2] + " shows no text");
    }
    const std::string expected = restOfLine(line, 3);
    if (*shown != expected) {
        return fail(line, "expected \"" + expected + "\", found \"" + *shown + "\"");
    }
    return true;
}

bool ScriptRunner::expectActive(const ScriptLine& line) {
    // The lookup must include inactive entities, or expecting false would fail with "no entity"
    // instead of passing.
    Entity* entity = entityAt(line.words[2], true);
    if (!entity) {
        return fail(line, "no entity at " + line.words[2]);
    }
    const bool expected = line.words[3] == "true";
    if (entity->activeInHierarchy() != expected) {
        return fail(line, std::string("expected ") + (expected ? "active" : "inactive") +
                              ", found " + (expected ? "inactive" : "active"));
    }
    return true;
}

bool ScriptRunner::setPref(const ScriptLine& line) {
    if (!store_) {
        return fail(line, "this run has no store");
    }
    const std::string& key = line.words[2];
    const std::string& kind = line.words[3];
    if (kind == "int") {
        store_->setInt(key,
                       static_cast<std::int32_t>(std::strtol(line.words[4].c_str(), nullptr, 10)));
    } else if (kind == "float") {
        store_->setFloat(key, std::strtof(line.words[4].c_str(), nullptr));
    } else {
        store_->setString(key, restOfLine(line, 4));
    }
    return true;
}

bool ScriptRunner::pressKey(const ScriptLine& line) {
    const std::string name = keyName(line);
    const std::string& action = line.words.back();
    if (!hooks_.key) {
        return fail(line, "this run has no keyboard");
    }
    // Both down and tap begin with a press, and the hook's answer tells whether the name is known.
    // A tap then sends its release at once, with no frame between the two.
    const bool known = action == "up" ? hooks_.key(name, false) : hooks_.key(name, true);
    if (!known) {
        return fail(line, "unknown key " + name);
    }
    if (action == "tap") {
        hooks_.key(name, false);
    }
    return true;
}

bool ScriptRunner::holdKey(const ScriptLine& line) {
    const std::string name = keyName(line);
    if (!hooks_.key || !hooks_.key(name, true)) {
        return fail(line, "unknown key " + name);
    }
    // Only notes the deadline and the key; blocked sends the release when the time is up, and no
    // further line runs until then.
    waitUntil_ =
        engine_.clock().realtimeSinceStartup() + std::strtod(line.words.back().c_str(), nullptr);
    releaseAfterWait_ = name;
    return true;
}

bool ScriptRunner::click(const ScriptLine& line) {
    Entity* entity = entityAt(line.words[1], false);
    if (!entity) {
        return fail(line, "no active entity at " + line.words[1]);
    }
    if (!hooks_.click || !hooks_.click(*entity)) {
        return fail(line, line.words[1] + " is not an active, interactable button");
    }
    return true;
}

bool ScriptRunner::tap(const ScriptLine& line) {
    // Stays as the message when the hook is absent, because the hook call that could replace it is
    // then skipped.
    std::string error = "this run has no pointer";
    const float x = std::strtof(line.words[1].c_str(), nullptr);
    const float y = std::strtof(line.words[2].c_str(), nullptr);
    if (line.words.size() == 4) {
        // A long press: the finger rests there for the seconds given, then lifts.
        if (!hooks_.touch || !hooks_.touch(x, y, true, error)) {
            return fail(line, error);
        }
        waitUntil_ =
            engine_.clock().realtimeSinceStartup() + std::strtod(line.words[3].c_str(), nullptr);
        liftAfterWait_ = glm::vec2(x, y);
        return true;
    }
    if (!hooks_.tap || !hooks_.tap(x, y, error)) {
        return fail(line, error);
    }
    // The press lands in the next frame and the release in the one after; the script goes on
    // once the release (and any click it made) has been handled.
    framesLeft_ = 2;
    return true;
}

bool ScriptRunner::typeText(const ScriptLine& line) {
    std::string error = "this run has no text input";
    // "\b" stands for Backspace, as "\n" stands for Enter.
    std::string typed = restOfLine(line, 1);
    // Runs after restOfLine has dealt with \n. Each two-character \b becomes one backspace
    // character, and the search resumes just behind it: in ab\bc the match at 2 is replaced and
    // the search goes on at 3.
    for (auto at = typed.find("\\b"); at != std::string::npos; at = typed.find("\\b", at)) {
        typed.replace(at, 2, "\b");
        ++at;
    }
    if (!hooks_.type || !hooks_.type(typed, error)) {
        return fail(line, error);
    }
    // The text reaches the field in the next frame; the script goes on once it has.
    framesLeft_ = 1;
    return true;
}

bool ScriptRunner::drag(const ScriptLine& line) {
    const auto& w = line.words;
    const glm::vec2 from(std::strtof(w[1].c_str(), nullptr), std::strtof(w[2].c_str(), nullptr));
    const glm::vec2 to(std::strtof(w[3].c_str(), nullptr), std::strtof(w[4].c_str(), nullptr));
    const int steps = w.size() == 6 ? std::atoi(w[5].c_str()) : kDragFrames;
    std::string error = "this run has no pointer";
    // Both hooks are checked before the press, so a press is not sent when no move could follow,
    // and continueDrag can call them without testing again.
    if (!hooks_.touch || !hooks_.dragTo || !hooks_.touch(from.x, from.y, true, error)) {
        return fail(line, error);
    }
    // One step a frame, so every frame between the press and the release sees the pointer move.
    for (int i = 1; i <= steps; ++i) {
        // Even steps that end exactly on the target: from (0, 0) to (100, 50) in 4 steps gives
        // (25, 12.5), (50, 25), (75, 37.5) and (100, 50), followed by a release there.
        const glm::vec2 at =
            from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        dragSteps_.push_back({DragStep::Action::Move, at.x, at.y});
    }
    dragSteps_.push_back({DragStep::Action::Release, to.x, to.y});
    // Kept because continueDrag runs on later calls, when the script line is no longer at hand for
    // its warning.
    dragLine_ = line.number;
    return true;
}

// Returns true even for the last step, so the frame that handles the release passes before the
// next line executes. A refused step is logged as a warning and does not fail the script.
bool ScriptRunner::continueDrag() {
    if (dragSteps_.empty()) {
        return false;
    }
    const DragStep step = dragSteps_.front();
    dragSteps_.pop_front();
    std::string error;
    const bool done = step.action == DragStep::Action::Move
                          ? hooks_.dragTo(step.x, step.y, error)
                          : hooks_.touch(step.x, step.y, false, error);
    if (!done) {
        Log::warning(script_.name() + ":" + std::to_string(dragLine_) +
                     ": drag cut short: " + error);
        dragSteps_.clear();
    }
    return true;
}

// Always succeeds, so a script that takes pictures also runs to its end where there is no window.
bool ScriptRunner::screenshot(const ScriptLine& line) {
    std::string error = "this run has no window";
    if (!hooks_.screenshot || !hooks_.screenshot(line.words[1], error)) {
        Log::warning(script_.name() + ":" + std::to_string(line.number) +
                     ": screenshot skipped: " + error);
    }
    return true;
}

Entity* ScriptRunner::entityAt(const std::string& path, bool includeInactive) const {
    return engine_.findByPath(path, includeInactive);
}

}  // namespace engine
