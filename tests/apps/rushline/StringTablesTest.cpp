// The string tables against the game as built: every label of the menu and race scenes has its
// English entry, and the other languages translate every English entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "apps/rushline/GameModules.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/input/Key.hpp"
#include "engine/store/Store.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/garage/KV_ModificationUpgrade.hpp"
#include "game/garage/ModShopItem.hpp"
#include "game/online/DuelOutcome.hpp"
#include "game/profile/SaveNotice.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/settings/GameSettings.hpp"
#include "game/settings/OptionsController.hpp"
#include "game/settings/Settings.hpp"
#include "game/settings/StringTable.hpp"
#include "game/settings/Translator.hpp"
#include "platform/ads/AdService.hpp"

namespace {

using game::StringTable;
using game::Translator;

StringTable table(std::string_view language) {
    std::string error;
    auto loaded = StringTable::load(game::GameSettings::stringTableFile(language), error);
    EXPECT_TRUE(loaded) << error;
    return loaded ? *loaded : StringTable{};
}

void collect(const engine::Entity& entity, std::set<std::string>& texts) {
    // A verbatim label shows what a player typed, which no table translates.
    if (const auto* text = entity.getComponent<engine::Text>(); text && !text->verbatim()) {
        texts.insert(text->text());
    }
    for (const engine::Entity* child : entity.children()) {
        collect(*child, texts);
    }
}

void showAll(engine::Entity& entity) {
    entity.setActive(true);
    for (engine::Entity* child : entity.children()) {
        showAll(*child);
    }
}

/// Every text on every label of the scene, shown or not, as the scene is built and once every
/// panel has been shown, so the texts that behaviours set when they start are there too.
std::set<std::string> labelsOf(int scene) {
    engine::Engine engine(1);
    const auto modules = rushline::addGameModules(engine, {std::nullopt, "off", "C"});
    modules.store->setString(game::Settings::kLanguage, "en");
    game::registerGameScenes(engine);
    engine.loadFirstScene(scene);
    engine.frame(1.0 / 60.0);
    std::set<std::string> texts;
    for (const engine::Entity* root : engine.roots()) {
        collect(*root, texts);
    }
    for (engine::Entity* root : engine.roots()) {
        showAll(*root);
    }
    engine.frame(1.0 / 60.0);
    for (const engine::Entity* root : engine.roots()) {
        collect(*root, texts);
    }
    return texts;
}

/// `text` in capitals; letters beyond ASCII are already capitals in the tables.
std::string upperCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool hasLetters(const std::string& text) {
    for (const char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            return true;
        }
    }
    return false;
}

/// The message ids a label is looked up by: the text whole when the table has it, else each
/// line's, with figures as "%s". A line with no letters needs no entry.
std::vector<std::string> idsOf(const std::string& text, const StringTable& english) {
    if (english.find(text)) {
        return {text};
    }
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (hasLetters(line)) {
            ids.push_back(english.find(line) ? line : Translator::templateOf(line));
        }
        start = end + 1;
    }
    return ids;
}

std::string poEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
    }
    return out;
}

TEST(StringTablesTest, EveryLabelOfTheMenuAndTheRacesHasItsEnglishEntry) {
    const StringTable english = table("en");
    std::set<std::string> missing;
    for (const int scene : {0, 1, 2, 5, 9}) {
        for (const std::string& text : labelsOf(scene)) {
            for (const std::string& id : idsOf(text, english)) {
                if (!english.find(id)) {
                    missing.insert(id);
                }
            }
        }
    }
    std::string entries;
    for (const std::string& id : missing) {
        entries += "msgid \"" + poEscaped(id) + "\"\nmsgstr \"" + poEscaped(id) + "\"\n\n";
    }
    EXPECT_TRUE(missing.empty()) << "missing from assets/lang/en.po:\n" << entries;
}

TEST(StringTablesTest, EveryLanguageTranslatesEveryEnglishEntry) {
    const StringTable english = table("en");
    EXPECT_GT(english.entries().size(), 100u);
    for (const std::string_view language : game::Settings::kLanguages) {
        const StringTable translated = table(language);
        for (const auto& [id, text] : english.entries()) {
            EXPECT_TRUE(translated.find(id)) << language << " lacks \"" << id << "\"";
            if (const std::string* shown = translated.find(id)) {
                EXPECT_EQ(std::count(shown->begin(), shown->end(), '%'),
                          std::count(id.begin(), id.end(), '%'))
                    << language << " changes the figures of \"" << id << "\"";
            }
        }
    }
}

TEST(StringTablesTest, EveryLanguageButEnglishNamesEachKeyThatIsAWord) {
    // Letters, digits and F1 to F12 read alike everywhere; English shows the key's own name.
    const auto isWord = [](const std::string& name) {
        return name.size() > 1 &&
               !(name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])));
    };
    for (const std::string_view language : game::Settings::kLanguages) {
        const StringTable translated = table(language);
        for (int i = 0; i < engine::kKeyCount; ++i) {
            std::string name(engine::keyName(static_cast<engine::Key>(i)));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const bool listed = translated.find("KEY:" + name) != nullptr;
            EXPECT_EQ(listed, language != "en" && isWord(name)) << language << " KEY:" << name;
        }
    }
}

TEST(StringTablesTest, EnglishShowsEveryTextAsItIsWritten) {
    const StringTable english = table("en");
    for (const auto& [id, text] : english.entries()) {
        EXPECT_EQ(text, id) << "the English table must not change \"" << id << "\"";
    }
}

TEST(StringTablesTest, EachLanguageNamesCoinsAndTokensByTheirOwnWords) {
    // The player buys with coins and spins the wheel with tokens; a translation that swaps or
    // mixes the two words sends the player looking for the wrong counter.
    struct Words {
        std::string_view language;
        std::string coin;
        std::string token;
    };
    const Words words[] = {
        {"en", "COIN", "TOKEN"},
        {"de", "MÜNZE", "MARKE"},
        {"tr", "ALTIN", "JETON"},
    };
    const StringTable english = table("en");
    for (const Words& w : words) {
        const StringTable translated = table(w.language);
        for (const auto& [id, text] : english.entries()) {
            const std::string* shown = translated.find(id);
            if (!shown) {
                continue;
            }
            const std::string upperId = upperCase(id);
            const std::string upperShown = upperCase(*shown);
            const bool namesCoins = upperId.find("COIN") != std::string::npos;
            const bool namesTokens = upperId.find("TOKEN") != std::string::npos;
            EXPECT_EQ(upperShown.find(w.coin) != std::string::npos, namesCoins)
                << w.language << " \"" << id << "\" reads \"" << *shown << "\"";
            EXPECT_EQ(upperShown.find(w.token) != std::string::npos, namesTokens)
                << w.language << " \"" << id << "\" reads \"" << *shown << "\"";
        }
    }
}

TEST(StringTablesTest, EveryTextTheGameSetsWhileItRunsHasItsEnglishEntry) {
    // Set only in states a freshly built scene is not in: an owned item, a full upgrade, a store
    // that fails, a key being remapped, a duel's outcome.
    const StringTable english = table("en");
    for (const std::string_view text :
         {game::ModShopItem::kUnlockedLabel, game::KV_ModificationUpgrade::kUpgradedLabel,
          std::string_view(game::SaveNotice::kNotSaving),
          std::string_view(game::SaveNotice::kSavingAgain),
          std::string_view(game::OptionsController::kPressAKey),
          std::string_view(game::OptionsController::kKeyTaken),
          std::string_view(game::OptionsController::kKeyReserved),
          std::string_view(game::OptionsController::kKeysReset),
          std::string_view(game::DuelOutcome::kBothFinished),
          std::string_view(game::DuelOutcome::kDraw),
          std::string_view(game::DuelOutcome::kOpponentLeft),
          std::string_view(game::DuelOutcome::kNotFinished),
          std::string_view(game::DuelOutcome::kWaiting),
          std::string_view(game::DuelOutcome::kNameless)}) {
        EXPECT_TRUE(english.find(std::string(text))) << "missing from assets/lang/en.po: " << text;
    }
}

TEST(StringTablesTest, EveryTextOfTheHouseAdvertsHasItsEnglishEntry) {
    // The house adverts draw on their own canvas, built once adverts are on: the banner, the
    // medium rectangle, the loading overlay and a full-screen advert of each kind.
    engine::Engine engine(1);
    const auto modules = rushline::addGameModules(engine, {std::nullopt, "fill", "C"});
    modules.store->setString(game::Settings::kLanguage, "en");
    game::registerGameScenes(engine);
    engine.loadFirstScene(1);
    auto* adverts = engine.findModule<platform::ads::AdService>();
    ASSERT_TRUE(adverts);
    std::set<std::string> texts;
    auto collectAdverts = [&] {
        engine.frame(1.0 / 60.0);
        for (const engine::Entity* root : engine.roots()) {
            if (root->name() == "AdCanvas") {
                collect(*root, texts);
            }
        }
    };
    adverts->showInterstitial();
    collectAdverts();
    adverts->closeFullScreen();
    collectAdverts();
    adverts->showRewarded([] {});
    collectAdverts();
    EXPECT_GE(texts.size(), 7u) << "the house adverts were not all built";
    const StringTable english = table("en");
    for (const std::string& text : texts) {
        for (const std::string& id : idsOf(text, english)) {
            EXPECT_TRUE(english.find(id)) << "missing from assets/lang/en.po: " << id;
        }
    }
}

/// Each row of `entity` and below whose value repeats its caption's word, one line each.
void findRepeatedCaptions(const engine::Entity& entity, const engine::UiSystem& ui,
                          std::vector<std::string>& found) {
    const engine::Entity* caption = entity.findChild("Caption");
    const auto* captionText = caption ? caption->getComponent<engine::Text>() : nullptr;
    for (const engine::Entity* child : entity.children()) {
        const auto* text = child->getComponent<engine::Text>();
        if (captionText && child != caption && text && !text->verbatim()) {
            const std::string word = ui.shownText(*captionText);
            const std::string value = ui.shownText(*text);
            if (!word.empty() && (" " + value + " ").find(" " + word + " ") != std::string::npos) {
                found.push_back(entity.name() + ": \"" + word + "\" then \"" + value + "\"");
            }
        }
        findRepeatedCaptions(*child, ui, found);
    }
}

TEST(StringTablesTest, NoRowRepeatsItsCaptionInItsValue) {
    // A row says what it shows once: the car's level row reads "LEVEL  0 LVL", and a
    // translation that renders both the caption and the value's unit as one word reads it twice.
    for (const std::string_view language : game::Settings::kLanguages) {
        engine::Engine engine(1);
        const auto modules = rushline::addGameModules(engine, {std::nullopt, "off", "C"});
        modules.store->setString(game::Settings::kLanguage, std::string(language));
        game::registerGameScenes(engine);
        engine.loadFirstScene(1);
        engine.frame(1.0 / 60.0);
        for (engine::Entity* root : engine.roots()) {
            showAll(*root);
        }
        engine.frame(1.0 / 60.0);
        const auto* ui = engine.findModule<engine::UiSystem>();
        ASSERT_TRUE(ui);
        std::vector<std::string> found;
        for (const engine::Entity* root : engine.roots()) {
            findRepeatedCaptions(*root, *ui, found);
        }
        for (const std::string& row : found) {
            ADD_FAILURE() << language << " " << row;
        }
    }
}

TEST(StringTablesTest, WordsThatMeanDifferentThingsReadDifferently) {
    // A button's word tells the player what it does: a pause's HOME that reads like a START, a
    // switch's ON that reads like an owned item's UNLOCKED, or a shop entered by the word of one
    // of its own sections leaves the player guessing. Only English ids that say the same thing
    // (listed by hand) may share a translation.
    const std::set<std::set<std::string>> sameMeaning = {
        {"BRAKE CALIPERS", "CALIPERS"},
        {"NUMBER PLATE", "PLATE"},
        {"STICKER", "STICKERS"},
        {"WATCH AD", "WATCH AN AD"},
        {"LEVEL", "LVL"},
        {"ONCOMING", "TWO WAY"},
        {"DISTANCE", "ROAD"},
        {"YOU GOT %s COINS", "You won %s coin"},
        {"YOU GOT %s TOKEN", "You won %s token"},
    };
    for (const std::string_view language : game::Settings::kLanguages) {
        const StringTable translated = table(language);
        std::map<std::string, std::set<std::string>> idsOfShown;
        for (const auto& [id, shown] : translated.entries()) {
            if (!id.starts_with("KEY:")) {
                idsOfShown[shown].insert(id);
            }
        }
        for (const auto& [shown, ids] : idsOfShown) {
            if (ids.size() > 1 && !sameMeaning.contains(ids)) {
                std::string listed;
                for (const std::string& id : ids) {
                    listed += " \"" + id + "\"";
                }
                ADD_FAILURE() << language << " reads" << listed << " all as \"" << shown << "\"";
            }
        }
    }
}

}  // namespace
