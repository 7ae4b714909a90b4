/*
 * Checks the reading of translation files in the PO format and the use of the resulting table on
 * displayed text. StringTable::parse() turns the text into entries, or gives an error with its
 * line. Translator then looks up a text as a whole, line by line, or with its figures replaced by
 * %s, and returns it unchanged when nothing matches.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/settings/StringTable.hpp"
#include "game/settings/Translator.hpp"

namespace {

using game::StringTable;
using game::Translator;

StringTable parsed(const std::string& text) {
    std::string error;
    auto table = StringTable::parse(text, error);
    // EXPECT lets the test go on after a failed parse, so an empty table is returned instead of
    // reading an empty result.
    EXPECT_TRUE(table) << error;
    return table ? *table : StringTable{};
}

// In a raw string the backslashes reach the parser as written, so it is the parser that must
// resolve \" and \\.
constexpr const char* kGerman = R"(# a comment
msgid ""
msgstr ""
"Language: de\n"

msgid "OPTIONS"
msgstr "OPTIONEN"

msgctxt "menu"
msgid "BEST SCORE"
msgstr "BEST"
"WERT"

msgid "SAY \"HI\"\\"
msgstr "SAG \"HALLO\"\\"

msgid "%s LVL"
msgstr "STUFE %s"

msgid "EXP %s/%s"
msgstr "EP %s/%s"

msgid "UNTRANSLATED"
msgstr ""

msgid "COIN"
msgid_plural "COINS"
msgstr[0] "MÜNZE"
msgstr[1] "MÜNZEN"
)";

TEST(StringTableTest, ReadsEntriesContinuationsEscapesContextsAndPlurals) {
    const StringTable table = parsed(kGerman);
    EXPECT_EQ(*table.find("OPTIONS"), "OPTIONEN");
    // Continued strings join with nothing between them, "BEST" and "WERT" giving "BESTWERT", and
    // the "menu" context is not needed for the lookup.
    EXPECT_EQ(*table.find("BEST SCORE"), "BESTWERT");
    EXPECT_EQ(*table.find("SAY \"HI\"\\"), "SAG \"HALLO\"\\");
    // A plural entry is found by its singular and gives form 0.
    EXPECT_EQ(*table.find("COIN"), "MÜNZE");
    EXPECT_EQ(table.find(""), nullptr) << "the header is no text";
    // An empty translation counts as missing, so the text is not shown blank.
    EXPECT_EQ(table.find("UNTRANSLATED"), nullptr);
}

TEST(StringTableTest, MalformedFilesAreRefusedWithTheLine) {
    // Lines count from 1. The first case lacks the closing quote on its second line, and the
    // fourth holds \q, which is no known escape.
    const std::pair<const char*, const char*> cases[] = {
        {"msgid \"A\"\nmsgstr \"B\n", "line 2: a malformed string"},
        {"\"stray\"\n", "line 1: a string outside an entry"},
        {"msgid \"A\"\nmsgfoo \"B\"\n", "line 2: unknown keyword msgfoo"},
        {"msgid \"A\\q\"\n", "line 1: a malformed string"},
        {"msgid\n", "line 1: a keyword without a string"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(StringTable::parse(text, error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
    std::string error;
    EXPECT_FALSE(StringTable::load("/nonexistent/de.po", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(TranslatorTest, TranslatesWholeTextsLinesAndFiguresAndLeavesTheRestAlone) {
    const Translator german(parsed(kGerman));
    const std::pair<const char*, const char*> cases[] = {
        {"OPTIONS", "OPTIONEN"},
        {"BEST SCORE\n120", "BESTWERT\n120"},
        {"12 LVL", "STUFE 12"},
        {"EXP 40/500", "EP 40/500"},
        {"EXP 4.5/500", "EP 4.5/500"},
        {"VW Golf", "VW Golf"},
        {"120", "120"},
        {"", ""},
        {"OPTIONS\nOPTIONS", "OPTIONEN\nOPTIONEN"},
    };
    for (const auto& [english, shown] : cases) {
        EXPECT_EQ(german.translate(english), shown) << english;
        // The second call must give the same answer when the text has been seen before.
        EXPECT_EQ(german.translate(english), shown) << english << ", from the cache";
    }
    // A decimal point or a thousands comma belongs to its figure, so "1,250" becomes one %s, while
    // the slash separates two. "12 LVL" becomes "%s LVL", finds "STUFE %s" and ends as "STUFE 12".
    EXPECT_EQ(Translator::templateOf("EXP 40/500"), "EXP %s/%s");
    EXPECT_EQ(Translator::templateOf("0.00 km"), "%s km");
    EXPECT_EQ(Translator::templateOf("1,250 C"), "%s C");
}

}  // namespace
