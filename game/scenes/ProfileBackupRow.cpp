/*
 * Builds the options row that exports the profile to a backup file and imports it again. Export
 * writes at once and reports in the row's status text. Import first opens a question; YES closes
 * it and runs importProfile, which on success leaves a notice in a static string and reloads the
 * main menu, whose new row then shows the notice. The status text and the question are passed on
 * as Refs, since their handlers run long after the building is done.
 */
#include "game/scenes/ProfileBackupRow.hpp"

#include <cstdlib>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/StoreModule.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/profile/ProfileBackup.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {
namespace {

// A fixed name, so import looks for the very file that export wrote.
constexpr const char* kFileName = "rushline-profile.json";
/// Opaque, so the options rows behind the question do not show through its text.
constexpr engine::Color kQuestion{0.1f, 0.12f, 0.2f, 1.0f};

/// What the last import said; the menu reloads after one, so the rebuilt row shows it.
std::string& lastImportNotice() {
    // Static, so it outlives the scene in which the import ran. It is empty until an import
    // succeeds and then stays until the next one replaces it.
    static std::string notice;
    return notice;
}

/// The file as the player knows it: "~/rushline-profile.json" in the home folder.
std::string shown(const std::filesystem::path& file) {
    const char* home = std::getenv("HOME");
    // Shortened only for a file directly in the home folder; with HOME set to /home/me, a file in
    // /home/me/saves keeps its full path.
    if (home != nullptr && *home != '\0' && file.parent_path() == std::filesystem::path(home)) {
        return "~/" + file.filename().string();
    }
    return file.string();
}

void setStatus(const engine::Ref<engine::Text>& status, const std::string& text) {
    if (engine::Text* shownText = status.get()) {
        shownText->setText(text);
    }
}

engine::Store* storeOf(engine::Engine& engine) {
    auto* module = engine.findModule<engine::StoreModule>();
    // Null means that this run has no store; export and import report that and stop.
    return module ? &module->store() : nullptr;
}

std::filesystem::path profileFile(engine::Engine& engine) {
    engine::Store* store = storeOf(engine);
    // An empty path stands for no store, which lets the question's text be built all the same.
    return store ? store->file() : std::filesystem::path();
}

void exportProfile(engine::Engine& engine, const engine::Ref<engine::Text>& status) {
    engine::Store* store = storeOf(engine);
    if (store == nullptr) {
        setStatus(status, "NOTHING TO EXPORT: THIS RUN HAS NO PROFILE");
        return;
    }
    const auto file = profileBackupFile(store->file());
    // A result that holds something is the failure's description. It goes to the log, while the
    // player sees a shorter line.
    if (const auto problem = ProfileBackup::exportTo(*store, file)) {
        engine::Log::error("Profile not exported: " + *problem);
        setStatus(status, "EXPORT FAILED: CANNOT WRITE " + shown(file));
        return;
    }
    engine::Log::info("Profile exported to " + file.string());
    setStatus(status, "EXPORTED TO " + shown(file));
}

void importProfile(engine::Engine& engine, const engine::Ref<engine::Text>& status) {
    engine::Store* store = storeOf(engine);
    if (store == nullptr) {
        setStatus(status, "NOT IMPORTED: THIS RUN HAS NO PROFILE");
        return;
    }
    const auto file = profileBackupFile(store->file());
    const auto result = ProfileBackup::importFrom(*store, file);
    // Returns before the notice and the reload, so after a failure the menu stays as it is and the
    // status text can be read.
    if (!result.imported) {
        engine::Log::error(result.message);
        setStatus(status, "NOT IMPORTED, PROFILE UNCHANGED: SEE THE LOG");
        return;
    }
    engine::Log::info(result.message);
    // Set before the reload, because the new row reads it while it is being built. The present
    // status text is not used, as it belongs to the menu being replaced.
    lastImportNotice() = "IMPORTED FROM " + shown(file);
    // Every panel shows the profile it was built from, so the menu starts again on the new one.
    engine.loadScene(kMainMenuScene);
}

/// The question before an import, over the whole panel; starts hidden.
engine::Entity& confirmation(engine::Engine& engine, engine::Entity& panel,
                             const engine::Ref<engine::Text>& status) {
    engine::Image& box = ui::panel(engine, "ConfirmImport", panel,
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {640, 240}, {0, 0}}, kQuestion);
    engine::Entity& question = box.entity();
    // The path is worked out once, when the panel is built, by the same function that import uses.
    ui::label(engine, "Message", question, {{0.0f, 1.0f}, {1.0f, 1.0f}, {-40, 110}, {0, -70}},
              "REPLACE THIS PROFILE WITH\n" + shown(profileBackupFile(profileFile(engine))) +
                  "?\nTHE CURRENT ONE IS KEPT BESIDE IT.",
              26);
    // The handlers keep a Ref and not the local reference, and check it at the click.
    const engine::Ref<engine::Entity> self(&question);
    const auto close = [self] {
        if (engine::Entity* live = self.get()) {
            live->setActive(false);
        }
    };
    // Closes first: when the import fails there is no reload, and the question would go on
    // covering the panel and its status text.
    ui::button(engine, "Yes", question, {{0.5f, 0.0f}, {0.5f, 0.0f}, {200, 60}, {-120, 50}}, "YES",
               [&engine, status, close] {
                   close();
                   importProfile(engine, status);
               });
    ui::button(engine, "No", question, {{0.5f, 0.0f}, {0.5f, 0.0f}, {200, 60}, {120, 50}}, "NO",
               close);
    question.setActive(false);
    return question;
}

}  // namespace

// The home folder comes first; with HOME unset or empty the file goes beside the profile. An empty
// profileFile then gives the bare file name, relative to the working directory.
std::filesystem::path profileBackupFile(const std::filesystem::path& profileFile) {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / kFileName;
    }
    return profileFile.parent_path() / kFileName;
}

void buildProfileBackupRow(engine::Engine& engine, engine::Entity& optionsPanel) {
    engine::Image& band =
        ui::panel(engine, "ProfileBackup", optionsPanel,
                  {{0.0f, 0.0f}, {1.0f, 0.0f}, {-240, 56}, {100, 50}}, menu::kBar);
    engine::Entity& row = band.entity();
    engine::Text& caption =
        ui::label(engine, "Caption", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {240, 50}, {140, 0}},
                  "PROFILE BACKUP", 24);
    caption.setAlignment(engine::TextAlignment::MiddleLeft);
    // Stretches with the row: 680 narrower and moved right by 340, it begins 680 from the left
    // edge, 20 past the Import button, and ends at the right edge.
    engine::Text& statusText =
        ui::label(engine, "Status", row, {{0.0f, 0.5f}, {1.0f, 0.5f}, {-680, 50}, {340, 0}},
                  lastImportNotice(), 18);
    statusText.setAlignment(engine::TextAlignment::MiddleLeft);
    const engine::Ref<engine::Text> status(&statusText);
    ui::button(engine, "Export", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {180, 44}, {370, 0}}, "EXPORT",
               [&engine, status] { exportProfile(engine, status); });
    // Made before the Import button, whose handler needs a Ref to it, and placed on the options
    // panel so that it is not confined to the row.
    engine::Entity& question = confirmation(engine, optionsPanel, status);
    ui::button(engine, "Import", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {180, 44}, {570, 0}}, "IMPORT",
               [ask = engine::Ref<engine::Entity>(&question)] {
                   if (engine::Entity* live = ask.get()) {
                       live->setActive(true);
                   }
               });
}

}  // namespace game
