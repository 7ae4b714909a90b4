/*
 * Keeps typed values in named spaces in memory and writes the changed ones to a database file.
 * Each space holds its values and a set of changed keys; `commit` gathers those keys into
 * `changes_`, writes them and then empties the sets. Opening ends either with a database and its
 * rows or with a memory store that may try the file again later. `savingFails_` and
 * `commitsUntilRetry_` space out the attempts after a failure, and setting the counter to 0 makes
 * the next `commit` try at once.
 */
#include "engine/store/Store.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/StoreDatabase.hpp"

#include <system_error>
#include <utility>

namespace engine {
namespace {

std::string quoted(const std::filesystem::path& file) {
    return "\"" + file.string() + "\"";
}

std::string kindOf(const std::filesystem::file_status& status) {
    switch (status.type()) {
        case std::filesystem::file_type::directory:
            return "a directory";
        case std::filesystem::file_type::fifo:
            return "a FIFO";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            return "a device";
        case std::filesystem::file_type::socket:
            return "a socket";
        default:
            return "something else";
    }
}

}  // namespace

// `game_` refers to the space named "", so `spaces_` must be declared before it. The space sits
// behind a pointer, so its address holds as the map grows.
Store::Store(std::unique_ptr<StoreDatabase> database)
    : database_(std::move(database)),
      game_(*spaces_.emplace("", std::unique_ptr<StoreSpace>(new StoreSpace(""))).first->second) {}

Store::~Store() {
    // Ends any wait between attempts, so the last commit is not skipped.
    commitsUntilRetry_ = 0;
    commit();
}

std::unique_ptr<Store> Store::open(const std::filesystem::path& file) {
    std::error_code error;
    // The status follows symbolic links, so a link to a regular file is accepted.
    const auto status = std::filesystem::status(file, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return unsaved(file,
                       "store file " + quoted(file) + " is " + kindOf(status) +
                           ", not a regular file; it is refused and left alone",
                       false);
    }
    // The status of a missing file can leave an error set. With no parent path nothing below would
    // reset it, and it would be taken for a failure to create the folder.
    error.clear();
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    if (error) {
        return unsaved(
            file, "cannot create the folder of store file " + quoted(file) + ": " + error.message(),
            true);
    }
    auto opened = StoreDatabase::open(file);
    if (opened.database) {
        return withRows(std::move(opened), file);
    }
    switch (opened.problem.fault) {
        case StoreFileFault::Unusable:
            return openFresh(file, opened.problem.reason);
        case StoreFileFault::Newer:
            return unsaved(file,
                           "store file " + quoted(file) + " is " + opened.problem.reason +
                               "; it is left as it is",
                           false);
        case StoreFileFault::Unavailable:
            break;
    }
    return unsaved(file,
                   "store file " + quoted(file) + " cannot be used now (" + opened.problem.reason +
                       "); it is left as it is",
                   true);
}

std::unique_ptr<Store> Store::openInMemory() {
    return std::unique_ptr<Store>(new Store(nullptr));
}

std::unique_ptr<Store> Store::openFresh(const std::filesystem::path& file,
                                        const std::string& problem) {
    std::error_code error;
    const auto movedTo = StoreDatabase::moveAside(file, error);
    if (error) {
        return unsaved(file,
                       "store file " + quoted(file) + " is unusable (" + problem +
                           ") and cannot be moved aside: " + error.message(),
                       false);
    }
    Log::error("Store file " + quoted(file) + " is unusable (" + problem + "); moved it to " +
               quoted(movedTo) + " and started a fresh store");
    auto fresh = StoreDatabase::open(file);
    // Opens the database directly instead of going back through `open`, so a second failure ends
    // in a memory store and cannot loop. The path is free by now, so trying again later makes
    // sense.
    if (!fresh.database) {
        return unsaved(
            file,
            "cannot create a fresh store file " + quoted(file) + " (" + fresh.problem.reason + ")",
            true);
    }
    return withRows(std::move(fresh), file);
}

std::unique_ptr<Store> Store::unsaved(const std::filesystem::path& file, const std::string& reason,
                                      bool retryOpen) {
    Log::error("Store: " + reason + "; progress is kept in memory only and is not being saved" +
               (retryOpen ? " (opening the file is tried again now and then)" : ""));
    auto store = openInMemory();
    store->file_ = file;
    store->savingFails_ = true;
    store->retryOpen_ = retryOpen;
    // The first 299 commits return early and the 300th brings the counter to 0 and goes on.
    store->commitsUntilRetry_ = kRetryCommits;
    return store;
}

std::unique_ptr<Store> Store::withRows(StoreFileOpening&& opened,
                                       const std::filesystem::path& file) {
    std::unique_ptr<Store> store(new Store(std::move(opened.database)));
    store->file_ = file;
    store->loadRows(opened.rows);
    return store;
}

// Fills the values directly and leaves the changed sets alone, so rows just read are not written
// back by the next commit. The keys and values are moved out of `rows`.
void Store::loadRows(std::vector<StoredRow>& rows) {
    for (auto& row : rows) {
        space(row.space).values_.insert_or_assign(std::move(row.key), std::move(row.value));
    }
}

std::int32_t Store::getInt(std::string_view key, std::int32_t defaultValue) const {
    return game_.getInt(key, defaultValue);
}

float Store::getFloat(std::string_view key, float defaultValue) const {
    return game_.getFloat(key, defaultValue);
}

std::string Store::getString(std::string_view key, std::string_view defaultValue) const {
    return game_.getString(key, defaultValue);
}

void Store::setInt(std::string_view key, std::int32_t value) {
    game_.setInt(key, value);
}

void Store::setFloat(std::string_view key, float value) {
    game_.setFloat(key, value);
}

void Store::setString(std::string_view key, std::string_view value) {
    game_.setString(key, value);
}

bool Store::hasKey(std::string_view key) const {
    return game_.hasKey(key);
}

void Store::deleteKey(std::string_view key) {
    game_.deleteKey(key);
}

void Store::deleteAll() {
    game_.deleteAll();
}

std::vector<StoreEntry> Store::entries() const {
    return game_.entries();
}

StoreSpace& Store::space(std::string_view name) {
    auto it = spaces_.find(name);
    if (it == spaces_.end()) {
        const std::string spaceName(name);
        it = spaces_.emplace(spaceName, std::unique_ptr<StoreSpace>(new StoreSpace(spaceName)))
                 .first;
    }
    return *it->second;
}

void Store::commit() {
    // The counter goes down only while saving fails; a healthy store passes straight on.
    if (savingFails_ && --commitsUntilRetry_ > 0) {
        return;
    }
    if (database_ == nullptr && retryOpen_) {
        retryOpen();
    }
    collectChanges();
    if (changes_.empty()) {
        return;
    }
    // With no database there is nothing to write to, so the changes are forgotten here and the
    // changed sets do not keep growing.
    if (database_ == nullptr) {
        changes_.clear();
        clearChanged();
        return;
    }
    writeChanges();
}

Store::Contents Store::contents() const {
    Contents all;
    for (const auto& [name, space] : spaces_) {
        if (!space->values_.empty()) {
            all.emplace(name, space->entries());
        }
    }
    return all;
}

std::optional<std::string> Store::replaceContents(const Contents& contents) {
    // A store with a file it could not open is refused, while one made without a file goes on and
    // replaces its values in memory.
    if (database_ == nullptr && !file_.empty()) {
        return "the store file " + quoted(file_) + " cannot be used now";
    }
    // What is still pending goes first, so a failure below can fall back to what the file holds.
    commitsUntilRetry_ = 0;
    commit();
    if (savingFails_) {
        return "cannot save to " + quoted(file_);
    }
    // Creates the spaces that only `contents` has, so the loop below reaches them and the map does
    // not grow while it is walked.
    for (const auto& [name, entries] : contents) {
        static_cast<void>(space(name));
    }
    std::map<std::string, std::map<std::string, StoreValue, std::less<>>, std::less<>> previous;
    for (auto& [name, space] : spaces_) {
        for (const auto& [key, value] : space->values_) {
            // Old keys count as changed too, so those absent from `contents` leave the file. With
            // a and b held and b and c coming in, the changed keys are a, b and c, and a has no
            // value left.
            space->changed_.insert(key);
        }
        previous.emplace(name, std::move(space->values_));
        // A moved-from map may still hold something, so it is emptied before the new values go in.
        space->values_.clear();
        if (const auto it = contents.find(name); it != contents.end()) {
            for (const auto& entry : it->second) {
                space->values_.insert_or_assign(entry.key, entry.value);
                space->changed_.insert(entry.key);
            }
        }
    }
    collectChanges();
    const auto failure = database_ ? database_->write(changes_) : std::nullopt;
    changes_.clear();
    clearChanged();
    if (failure) {
        // The commit above left nothing pending, so the old values match the file and the changed
        // sets can stay empty. Spaces created for `contents` remain, but without values.
        for (auto& [name, space] : spaces_) {
            space->values_ = std::move(previous[name]);
        }
        return "cannot save to " + quoted(file_) + " (SQLite call " + *failure + ")";
    }
    return std::nullopt;
}

std::optional<std::string> Store::saveCopy(const std::filesystem::path& copy) {
    if (database_ == nullptr) {
        return "the store is not saved to a file";
    }
    // Pending changes must reach the file first, or the copy would lack them.
    commitsUntilRetry_ = 0;
    commit();
    if (savingFails_) {
        return "cannot save to " + quoted(file_);
    }
    if (const auto failure = database_->saveCopy(copy)) {
        return "cannot copy " + quoted(file_) + " to " + quoted(copy) + " (SQLite call " +
               *failure + ")";
    }
    return std::nullopt;
}

void Store::checkpoint() {
    commitsUntilRetry_ = 0;
    commit();
    // Skipped while saving fails, as the commit just above has then already tried and failed.
    if (database_ != nullptr && !savingFails_) {
        static_cast<void>(database_->checkpoint());
    }
}

void Store::writeChanges() {
    const auto failure = database_->write(changes_);
    // The changes point into the changed-key sets, so they go before those sets are cleared.
    changes_.clear();
    if (failure) {
        // Logs only when saving first fails; later failures find the flag already set.
        if (!savingFails_) {
            Log::error("Store: cannot save to " + quoted(file_) + " (SQLite call " + *failure +
                       "); progress is kept in memory and saving is tried again now and then");
        }
        savingFails_ = true;
        commitsUntilRetry_ = kRetryCommits;
        return;
    }
    // Reached only after a successful write. After a failure the keys stay marked and the next
    // attempt takes their values afresh: a key set to 1 and then to 2 in the meantime is written
    // once, as 2.
    clearChanged();
    if (savingFails_) {
        savingFails_ = false;
        Log::info("Store: saving to " + quoted(file_) + " works again");
    }
}

// The file holds the player's real progress; what this run kept in memory began from an empty
// store, so writing it into the file would overwrite that progress. The file's values win.
void Store::retryOpen() {
    // Set before the attempt, so a failed one waits another full round.
    commitsUntilRetry_ = kRetryCommits;
    auto opened = StoreDatabase::open(file_);
    if (!opened.database) {
        return;
    }
    // Empties the spaces but keeps the objects, since callers may hold references from `space`.
    // Clearing the changed keys as well keeps this run's edits from reaching the file in the
    // commit that goes on after this call.
    for (auto& [name, space] : spaces_) {
        space->values_.clear();
        space->changed_.clear();
    }
    loadRows(opened.rows);
    database_ = std::move(opened.database);
    savingFails_ = false;
    retryOpen_ = false;
    Log::info("Store: store file " + quoted(file_) +
              " can be used again; its saved progress replaces what this run kept in memory, "
              "and saving works again");
}

void Store::clearChanged() {
    for (auto& [name, space] : spaces_) {
        space->changed_.clear();
    }
}

// Looks up each changed key's value as it is now, so several edits to a key give one change, and a
// removed key is one the lookup does not find. The result must be used before the changed sets are
// touched.
void Store::collectChanges() {
    changes_.clear();
    for (const auto& [name, space] : spaces_) {
        for (const auto& key : space->changed_) {
            changes_.push_back({name, key, space->find(key)});
        }
    }
}

}  // namespace engine
