/*
 * Checks which captions CaptionGroups puts together in a drawn UI. The fixture builds a canvas of
 * buttons and cards, and a test may add more elements before it calls groups(). That helper takes
 * the draw list, runs the grouping over it and maps each text's path to its group number. The
 * tests then compare numbers with each other or with kNone, since no particular number is
 * promised.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/ui/CaptionGroups.hpp"

namespace {

using engine::CaptionGroups;

/// A menu's bottom row of three equal buttons, a wider button beside them, a title over the row,
/// two equal cards elsewhere whose captions differ in size, and two equal buttons that are not
/// siblings.
class CaptionGroupsTest : public testing_support::UiFixture {
protected:
    CaptionGroupsTest() {
        auto& row = element("Row", canvasEntity, {0, 0}, {1280, 100});
        // All three stand at the same position, so the grouping they are expected to get rests on
        // parent, size and caption size, not on where they are.
        for (const char* name : {"Race", "Career", "Wheel"}) {
            caption(button(name, row, {0, 0}, {180, 70}).entity(), "Text", 34);
        }
        // Same parent, height and caption size as the three before it; the width of 200 against
        // 180 alone sets it apart.
        caption(button("Quit", row, {800, 0}, {200, 70}).entity(), "Text", 34);
        caption(row, "Title", 34);
        auto& cards = element("Cards", canvasEntity, {0, 200}, {1280, 200});
        for (const auto& [name, size] : std::map<std::string, int>{{"Rim1", 20}, {"Rim2", 24}}) {
            auto& card = element(name, cards, {0, 0}, {120, 120});
            card.addComponent<engine::Image>();
            caption(card, "Text", size);
        }
        // Back and Next match in button size and caption size, so their different parents are what
        // must keep them apart.
        auto& left = element("Left", canvasEntity, {0, 500}, {300, 100});
        auto& right = element("Right", canvasEntity, {600, 500}, {300, 100});
        caption(button("Back", left, {0, 0}, {180, 70}).entity(), "Text", 34);
        caption(button("Next", right, {0, 0}, {180, 70}).entity(), "Text", 34);
    }

    void caption(engine::Entity& face, const std::string& name, int size) {
        // Every caption gets the same 100x40 box and the same words, which leaves the face, its
        // parent and the font size as the differences under test.
        auto& label = element(name, face, {0, 0}, {100, 40});
        label.addComponent<engine::Text>("A CAPTION").setFontSize(size);
    }

    /// Each text's group by the path under the canvas, e.g. "Row/Race/Text".
    std::map<std::string, int> groups() {
        const std::vector<engine::UiSystem::DrawItem> items = ui.drawList();
        // The result runs parallel to the draw list: found[i] is the group of items[i].
        const std::vector<int> found = CaptionGroups::of(items);
        EXPECT_EQ(found.size(), items.size());
        std::map<std::string, int> byPath;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].entity->getComponent<engine::Text>()) {
                std::string path = items[i].entity->name();
                // The walk ends only at canvasEntity, so each text in the draw list must lie
                // somewhere below it. The canvas's own name stays out of the path.
                for (const engine::Entity* up = items[i].entity->parent(); up != &canvasEntity;
                     up = up->parent()) {
                    path = up->name() + "/" + path;
                }
                // Texts with the same path would overwrite one another, so siblings need different
                // names.
                byPath[path] = found[i];
            } else {
                // Elements without a text, such as button faces and bare holders, still take a
                // place in the result and must carry kNone.
                EXPECT_EQ(found[i], CaptionGroups::kNone) << items[i].entity->name();
            }
        }
        return byPath;
    }
};

TEST_F(CaptionGroupsTest, TheCaptionsOfEqualSiblingFacesGoTogetherAndNoOthers) {
    const std::map<std::string, int> found = groups();
    // Five texts in the row (three buttons, Quit and the title), two on the cards, and Back and
    // Next make nine.
    ASSERT_EQ(found.size(), 9u);
    const int row = found.at("Row/Race/Text");
    EXPECT_NE(row, CaptionGroups::kNone);
    EXPECT_EQ(found.at("Row/Career/Text"), row);
    EXPECT_EQ(found.at("Row/Wheel/Text"), row);
    // Quit is wider, the title sits on the row itself and not on a button, the cards' captions are
    // 20 and 24, and Back and Next have different parents.
    for (const char* alone : {"Row/Quit/Text", "Row/Title", "Cards/Rim1/Text", "Cards/Rim2/Text",
                              "Left/Back/Text", "Right/Next/Text"}) {
        EXPECT_EQ(found.at(alone), CaptionGroups::kNone) << alone;
    }
}

TEST_F(CaptionGroupsTest, ACardOfTheSameSizeAndCaptionJoinsItsRow) {
    engine::Entity* cards = engine.find("Canvas/Cards");
    ASSERT_NE(cards, nullptr);
    // Rim3 copies Rim2 in parent, size, image and caption size 24. Rim2 had no partner before, so
    // this one addition must turn its kNone into a group, while Rim1 at 20 stays alone.
    auto& third = element("Rim3", *cards, {0, 0}, {120, 120});
    third.addComponent<engine::Image>();
    caption(third, "Text", 24);
    const std::map<std::string, int> found = groups();
    EXPECT_NE(found.at("Cards/Rim2/Text"), CaptionGroups::kNone);
    EXPECT_EQ(found.at("Cards/Rim3/Text"), found.at("Cards/Rim2/Text"));
    EXPECT_EQ(found.at("Cards/Rim1/Text"), CaptionGroups::kNone);
    // Group numbers hold for the whole draw list; two parents do not each start again from the
    // same number.
    EXPECT_NE(found.at("Row/Race/Text"), found.at("Cards/Rim2/Text"));
}

TEST_F(CaptionGroupsTest, LabelsOfOneSizeSideBySideGoTogetherAndJoinTheirRowsAcrossTheTable) {
    auto& stats = element("Stats", canvasEntity, {0, 600}, {300, 120});
    stats.addComponent<engine::Image>();
    // These labels are direct children of the panel with no face of their own, so their own equal
    // boxes and font size must bring them together.
    for (const char* name : {"Speed", "Handling", "Brakes"}) {
        auto& label = element(name, stats, {0, 0}, {120, 30});
        label.addComponent<engine::Text>("A STAT").setFontSize(22);
    }
    // Shares parent, height and font size 22 with the labels, but is 200 wide against their 120,
    // so it must stay alone.
    element("Note", stats, {0, 0}, {200, 30}).addComponent<engine::Text>("A NOTE").setFontSize(22);
    // Two rows of a table: a name and two figures of one size each.
    auto& rows = element("Rows", canvasEntity, {400, 600}, {800, 100});
    for (const char* name : {"First", "Second"}) {
        auto& row = element(name, rows, {0, 0}, {800, 36});
        row.addComponent<engine::Image>();
        // Each row has a single name, so the names can only find a partner in the other row. The
        // two figures of a row match each other as well, and all four must end in one group.
        element("Name", row, {0, 0}, {340, 36}).addComponent<engine::Text>("A").setFontSize(26);
        element("Value", row, {0, 0}, {220, 36}).addComponent<engine::Text>("1").setFontSize(28);
        element("Coins", row, {0, 0}, {220, 36}).addComponent<engine::Text>("2").setFontSize(28);
    }
    const std::map<std::string, int> found = groups();
    const int column = found.at("Stats/Speed");
    EXPECT_NE(column, CaptionGroups::kNone);
    EXPECT_EQ(found.at("Stats/Handling"), column);
    EXPECT_EQ(found.at("Stats/Brakes"), column);
    EXPECT_EQ(found.at("Stats/Note"), CaptionGroups::kNone);
    const int names = found.at("Rows/First/Name");
    EXPECT_NE(names, CaptionGroups::kNone);
    EXPECT_EQ(found.at("Rows/Second/Name"), names);
    const int figures = found.at("Rows/First/Value");
    EXPECT_NE(figures, CaptionGroups::kNone);
    // Names and figures share their rows but differ in width (340 and 220) and in font size (26
    // and 28).
    EXPECT_NE(figures, names);
    for (const char* figure : {"Rows/First/Coins", "Rows/Second/Value", "Rows/Second/Coins"}) {
        EXPECT_EQ(found.at(figure), figures) << figure;
    }
    EXPECT_NE(column, names);
    EXPECT_NE(column, found.at("Row/Race/Text"));
}

TEST_F(CaptionGroupsTest, AButtonInAHolderOfItsOwnSizeJoinsTheHoldersSiblings) {
    // Shown and hidden through a bare holder that it fills, a button still stands in its row.
    engine::Entity* row = engine.find("Canvas/Row");
    ASSERT_NE(row, nullptr);
    // The holder has the row buttons' size of 180x70 and the button covers it exactly, so the
    // button counts as if it stood in the row itself.
    auto& holder = element("Holder", *row, {400, 0}, {180, 70});
    caption(button("Mods", holder, {0, 0}, {180, 70}).entity(), "Text", 34);
    auto& shifted = element("Shifted", *row, {600, 0}, {180, 70});
    // Same sizes again, but the button starts 10 units to the right and so does not cover its
    // holder.
    caption(button("Off", shifted, {10, 0}, {180, 70}).entity(), "Text", 34);
    const std::map<std::string, int> found = groups();
    EXPECT_NE(found.at("Row/Race/Text"), CaptionGroups::kNone);
    EXPECT_EQ(found.at("Row/Holder/Mods/Text"), found.at("Row/Race/Text"));
    EXPECT_EQ(found.at("Row/Shifted/Off/Text"), CaptionGroups::kNone)
        << "a holder the button does not fill is a place of its own";
}

TEST_F(CaptionGroupsTest, TheSameLabelOnEqualBareRowsGoesTogether) {
    // A list of rows with no face of their own, a name in each: the credits' libraries.
    auto& list = element("List", canvasEntity, {0, 300}, {740, 200});
    for (const char* name : {"Library0", "Library1", "Library2"}) {
        // Unlike the table rows in the earlier test, these lines get no image; equal size under
        // one parent must be enough to match them.
        auto& line = element(name, list, {0, 0}, {370, 24});
        element("Name", line, {0, 0}, {160, 24}).addComponent<engine::Text>("A").setFontSize(16);
        // A second column, with its own box and font size, shows that one line's texts can belong
        // to different groups.
        element("Licence", line, {200, 0}, {170, 24})
            .addComponent<engine::Text>("B")
            .setFontSize(14);
    }
    const std::map<std::string, int> found = groups();
    const int names = found.at("List/Library0/Name");
    EXPECT_NE(names, CaptionGroups::kNone);
    EXPECT_EQ(found.at("List/Library1/Name"), names);
    EXPECT_EQ(found.at("List/Library2/Name"), names);
    const int licences = found.at("List/Library0/Licence");
    EXPECT_NE(licences, CaptionGroups::kNone);
    EXPECT_NE(licences, names);
    EXPECT_EQ(found.at("List/Library2/Licence"), licences);
}

}  // namespace
