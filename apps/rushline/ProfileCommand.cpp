/*
 * Handles the two command-line jobs that work on the saved profile instead of starting a game. The
 * caller asks whether a job was requested, then runs it, and gets 0 on success or 1 after a
 * message on stderr.
 */
#include "ProfileCommand.hpp"

#include <iostream>
#include <system_error>
#include <variant>

#include "engine/store/Store.hpp"
#include "game/profile/ProfileBackup.hpp"

namespace rushline {
namespace {

int exportProfile(const Options& options) {
    std::error_code error;
    // Ends the export before the store is opened when the path is missing, is not a regular file
    // or cannot be queried; the error_code overload reports the last case as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(options.profile, error)) {
        std::cerr << "Profile not exported: there is no profile at " << options.profile << ".\n";
        return 1;
    }
    const auto store = engine::Store::open(options.profile);
    if (!store->persistent()) {
        std::cerr << "Profile not exported: " << options.profile << " cannot be read now.\n";
        return 1;
    }
    if (const auto problem = game::ProfileBackup::exportTo(*store, *options.exportProfile)) {
        std::cerr << "Profile not exported: " << *problem << ".\n";
        return 1;
    }
    std::cout << "Profile exported to " << *options.exportProfile << ".\n";
    return 0;
}

int importProfile(const Options& options) {
    const auto& source = *options.importProfile;
    // The file is checked whole before the profile is even opened, so a refused file touches
    // nothing of it.
    auto reading = game::ProfileBackup::readFile(source);
    if (const auto* problem = std::get_if<std::string>(&reading)) {
        std::cerr << "Profile not imported from " << source << ": " << *problem
                  << ". The profile is unchanged.\n";
        return 1;
    }
    const auto store = engine::Store::open(options.profile);
    // `std::get` cannot throw here, since the variant's error text has already returned above.
    const auto result = game::ProfileBackup::replaceWith(
        *store, std::get<engine::Store::Contents>(reading), source);
    (result.imported ? std::cout : std::cerr) << result.message << '\n';
    return result.imported ? 0 : 1;
}

}  // namespace

bool wantsProfileCommand(const Options& options) {
    return options.exportProfile || options.importProfile;
}

int runProfileCommand(const Options& options) {
    // Export wins when both options are given. Import dereferences its optional unchecked, so call
    // this only after `wantsProfileCommand` returned true.
    return options.exportProfile ? exportProfile(options) : importProfile(options);
}

}  // namespace rushline
