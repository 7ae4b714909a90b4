/*
 * Tests text fields at two levels. InputFieldEditing calls type() and setText() directly on fields
 * without a canvas, to check the filter, the limit and the handling of bytes. InputFieldTest puts
 * a field on a canvas and drives it by taps, injected keys and scripts, to check how focus is won
 * and lost and when the text is confirmed. Injected input takes effect only as frames run, so
 * those tests step frames before they look at the result.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/app/Script.hpp"
#include "engine/app/ScriptRunner.hpp"
#include "engine/ui/InputField.hpp"

namespace {

using engine::InputField;

/// Takes ASCII letters, digits, space and hyphen, as a number plate does.
bool plateCharacter(char32_t c) {
    // The range test must come first: isalnum is undefined for values that do not fit an unsigned
    // char.
    return c < 0x80 && (std::isalnum(static_cast<int>(c)) != 0 || c == ' ' || c == '-');
}

class InputFieldEditing : public testing_support::EngineFixture {};

TEST_F(InputFieldEditing, TypedTextPassesTheFilterAndTheLimit) {
    struct Case {
        const char* name;
        const char* start;
        const char* typed;
        int limit;
        bool plateFilter;
        const char* expected;
    };
    // A limit of 0 means no limit. In the case with limit 3, \"ABC\" is full, so D is refused, the
    // backspace removes C and E takes its place. In the invalid bytes case the lead byte before
    // the bracket has no continuation byte; it is dropped but the bracket is kept.
    const std::vector<Case> cases{
        {"plain typing", "", "AB 12", 0, false, "AB 12"},
        {"limit stops further characters", "", "ABCDEFGHIJKL", 10, true, "ABCDEFGHIJ"},
        {"filter drops refused characters", "", "A.B_C!-1 2", 0, true, "ABC-1 2"},
        {"backspace deletes the last character", "XY", "\bZ", 0, false, "XZ"},
        {"backspace on an empty field does nothing", "", "\b\bQ", 0, false, "Q"},
        {"backspace makes room under the limit", "ABC", "D\bE", 3, false, "ABE"},
        {"backspace removes a whole multi-byte character", "", "\xC3\xA9\xE2\x82\xAC\b", 0, false,
         "\xC3\xA9"},
        {"limit counts characters, not bytes", "", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, false,
         "\xC3\xA9\xC3\xA9"},
        {"filter refuses a non-ASCII letter", "", "\xC3\xA9Z", 0, true, "Z"},
        {"invalid bytes are skipped", "", "A\xFF\xC3(B", 0, false, "A(B"},
        {"an overlong form is no character", "", "\xC0\xAFZ", 0, false, "Z"},
        {"control characters are refused", "", "A\tB\x7F", 0, false, "AB"},
        {"enter confirms; later text goes nowhere", "", "AB\nCD", 0, false, "AB"},
    };
    for (const Case& c : cases) {
        // Each case has a new field, so a confirmed text or a filter does not carry over to the
        // next.
        auto& field = engine.createEntity(c.name).addComponent<InputField>();
        field.setCharacterLimit(c.limit);
        if (c.plateFilter) {
            field.setCharacterFilter(plateCharacter);
        }
        // Set after the limit and filter, because setText applies them too.
        field.setText(c.start);
        field.type(c.typed);
        EXPECT_EQ(field.text(), c.expected) << c.name;
    }
}

TEST_F(InputFieldEditing, SetTextAndALowerLimitKeepTheRules) {
    auto& field = engine.createEntity("Field").addComponent<InputField>();
    field.setCharacterFilter(plateCharacter);
    field.setText("ab.cd_ef");
    EXPECT_EQ(field.text(), "abcdef");
    // Lowering the limit cuts text that is already there, from the end.
    field.setCharacterLimit(4);
    EXPECT_EQ(field.text(), "abcd");
    // A negative limit is stored as 0, which is no limit.
    field.setCharacterLimit(-3);
    EXPECT_EQ(field.characterLimit(), 0);
}

/// A field of 10 plate characters at x 100..500, y 300..360 from the top of a 1280x720 screen,
/// with its label, a confirm listener and a button beside it.
class InputFieldTest : public testing_support::UiFixture {
protected:
    InputFieldTest() {
        // Element positions count from the bottom: 360 to 420 there is 300 to 360 from the top of
        // a 720 high screen.
        auto& box = element("Plate", canvasEntity, {100, 360}, {400, 60});
        box.addComponent<engine::Image>();
        field = &box.addComponent<InputField>();
        auto& label = element("Text", box, {0, 0}, {400, 60});
        field->setTextComponent(&label.addComponent<engine::Text>());
        field->setCharacterLimit(10);
        field->setCharacterFilter(plateCharacter);
        field->addSubmitListener([this](const std::string& text) { confirmed.push_back(text); });
        button("Other", canvasEntity, {700, 360}, {200, 60});
    }

    /// A tap at a point given from the top-left, as a player's finger lands.
    void tapAt(float x, float yFromTop) { tap({x, 720.0f - yFromTop}); }

    std::string label() const { return field->textComponent()->text(); }

    std::optional<std::string> play(const std::string& source) {
        std::string error;
        auto script = engine::Script::parse(source, "type.txt", error);
        // Not an ASSERT, since those cannot be used in a function that returns a value; the return
        // below stops the run instead.
        EXPECT_TRUE(script) << error;
        if (!script) {
            return error;
        }
        engine::AutomationHooks hooks;
        // Passed on without a flip, as ui.tap() takes y from the top, unlike the fixture's tap().
        hooks.tap = [this](float x, float y, std::string& why) { return ui.tap({x, y}, why); };
        hooks.type = [this](const std::string& text, std::string& why) {
            // Text injected without a focused field would vanish unseen, so the script line fails
            // with a reason.
            if (!ui.focusedField()) {
                why = "no text field has the focus";
                return false;
            }
            input.injectText(text);
            return true;
        };
        engine::ScriptRunner runner(std::move(*script), engine, nullptr, hooks);
        while (runner.advance()) {
            frames(1);
        }
        return runner.failure();
    }

    // Set by the constructor to the component on the Plate entity.
    InputField* field = nullptr;
    std::vector<std::string> confirmed;
};

TEST_F(InputFieldTest, ATapFocusesTheFieldAndTypedKeysEditItUntilEnterConfirms) {
    EXPECT_FALSE(input.textInputWanted());
    tapAt(300, 330);
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(ui.focusedField(), field);
    EXPECT_TRUE(input.textInputWanted());

    // The backspace key removes the hyphen, and the filter refuses the question mark, which leaves
    // \"AB7 9\".
    input.injectText("AB-");
    input.injectKey(engine::Key::Backspace, true);
    input.injectKey(engine::Key::Backspace, false);
    input.injectText("7 9?");
    frames(3);
    EXPECT_EQ(field->text(), "AB7 9");
    // While focused, the label shows a bar after the text; the field's own text never contains it.
    EXPECT_EQ(label(), "AB7 9|");
    EXPECT_TRUE(confirmed.empty());

    input.injectKey(engine::Key::Return, true);
    input.injectKey(engine::Key::Return, false);
    frames(2);
    EXPECT_EQ(confirmed, (std::vector<std::string>{"AB7 9"}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ui.focusedField(), nullptr);
    EXPECT_FALSE(input.textInputWanted());
    EXPECT_EQ(label(), "AB7 9");

    input.injectText("ZZ");  // nobody has the focus now
    frames(1);
    EXPECT_EQ(field->text(), "AB7 9");
}

TEST_F(InputFieldTest, APressElsewhereOrHidingTheFieldTakesTheFocusAway) {
    tapAt(300, 330);
    ASSERT_TRUE(field->isFocused());
    tapAt(800, 330);  // the other button
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(confirmed.empty());  // leaving is not confirming

    tapAt(300, 330);
    ASSERT_TRUE(field->isFocused());
    // Focus must end when the field is hidden, without a press elsewhere.
    field->entity().setActive(false);
    frames(1);
    EXPECT_EQ(ui.focusedField(), nullptr);
    EXPECT_FALSE(input.textInputWanted());

    // Shown again first, so that only the interactable flag can explain why the tap gives no
    // focus.
    field->entity().setActive(true);
    field->setInteractable(false);
    tapAt(300, 330);
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, ScriptsTypeIntoTheFocusedFieldAndFailWhenNoneHasIt) {
    const auto refused = play("type ABC\n");
    ASSERT_TRUE(refused);
    // The failure names the script and the line that failed.
    EXPECT_NE(refused->find("type.txt:1"), std::string::npos) << *refused;
    EXPECT_NE(refused->find("no text field has the focus"), std::string::npos) << *refused;

    // The second type line continues after \"RL 2024\". Its ? and ! are refused, -xy brings the
    // text to exactly 10 characters, the script's \\b removes the y and its \\n confirms.
    EXPECT_EQ(play("tap 300 330\ntype \"RL 2024\"\ntype ?!-xy\\b\\n\n"), std::nullopt);
    EXPECT_EQ(field->text(), "RL 2024-x");
    EXPECT_EQ(confirmed, (std::vector<std::string>{"RL 2024-x"}));
}

}  // namespace
