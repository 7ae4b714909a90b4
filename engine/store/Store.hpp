#pragma once

#include "engine/store/StoreEntry.hpp"
#include "engine/store/StoreSpace.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StoreDatabase;
struct StoreChange;
struct StoreFileOpening;
struct StoredRow;

/// The key-value stored settings: integers, floats and strings under text keys, held in memory
/// and written to an SQLite file one transaction per `commit`. The plain API is the game's own
/// namespace; packages use `space(name)`, whose keys can never collide with the game's.
class Store {
public:
    /// Every namespace that holds keys, by name ("" is the game's), with its keys sorted.
    using Contents = std::map<std::string, std::vector<StoreEntry>, std::less<>>;

    /// Opens the store file at `file`, creating it and its folders when missing. A file that SQLite
    /// finds is not a database, is corrupt, or holds a schema this game cannot read and did not
    /// write is moved aside to `<file>.corrupt-<time>` and a fresh one started. A file that cannot
    /// be used now (locked, full disk, I/O error) or that a newer version wrote is left untouched
    /// and the values live in memory; so do they when something other than a regular file is at
    /// `file`, which is refused. Logs each of these.
    [[nodiscard]] static std::unique_ptr<Store> open(const std::filesystem::path& file);
    /// A store that is never written anywhere (tests, and the fallback of `open`).
    [[nodiscard]] static std::unique_ptr<Store> openInMemory();

    /// Commits what is still pending.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// The game's integer under `key`, or `defaultValue` when absent or of another kind.
    [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    /// The game's float under `key`, or `defaultValue` when absent or of another kind.
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The game's string under `key`, or `defaultValue` when absent or of another kind.
    [[nodiscard]] std::string getString(std::string_view key,
                                        std::string_view defaultValue = {}) const;
    /// Stores a game integer, replacing whatever kind the key held.
    void setInt(std::string_view key, std::int32_t value);
    /// Stores a game float, replacing whatever kind the key held.
    void setFloat(std::string_view key, float value);
    /// Stores a game string, replacing whatever kind the key held.
    void setString(std::string_view key, std::string_view value);
    /// True when the game key holds a value of any kind.
    [[nodiscard]] bool hasKey(std::string_view key) const;
    /// Removes a game key.
    void deleteKey(std::string_view key);
    /// Removes every game key; the packages' namespaces keep theirs.
    void deleteAll();
    /// Every game key with its typed value, sorted by key (for `--dump-prefs`).
    [[nodiscard]] std::vector<StoreEntry> entries() const;

    /// The namespace `name`, created empty on first use; "" is the game's own. The reference
    /// stays valid for the store's lifetime.
    [[nodiscard]] StoreSpace& space(std::string_view name);

    /// Writes every key changed since the last commit in one transaction. Called at the end of
    /// every frame and on pause and quit. When saving fails the changes stay pending and saving
    /// (or opening a file that was unavailable) is tried again every `kRetryCommits` commits; the
    /// first failure and the recovery are logged, the attempts between them are not.
    void commit();
    /// Moves the write-ahead log into the main file; slow, so only on pause, quit and scene loads.
    void checkpoint();
    /// False when the values live in memory only.
    [[nodiscard]] bool persistent() const { return database_ != nullptr; }
    /// True while the store has a file to save to but progress is not reaching it.
    [[nodiscard]] bool savingFails() const { return savingFails_; }

    /// Everything the store holds, every namespace included (for a backup of the whole store).
    [[nodiscard]] Contents contents() const;
    /// Makes the store hold exactly `contents`, every namespace included, and saves that in one
    /// transaction, so the file holds either all of it or what it held before. When it cannot be
    /// saved nothing changes, in memory or in the file, and the reason is returned.
    [[nodiscard]] std::optional<std::string> replaceContents(const Contents& contents);
    /// Saves a consistent copy of the store as the new file `copy`; the reason when it cannot.
    [[nodiscard]] std::optional<std::string> saveCopy(const std::filesystem::path& copy);
    /// The file the store saves to; empty for a store that lives in memory only.
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    /// Commits between two attempts to save after a failure: about five seconds of frames.
    static constexpr int kRetryCommits = 300;

private:
    explicit Store(std::unique_ptr<StoreDatabase> database);
    [[nodiscard]] static std::unique_ptr<Store> openFresh(const std::filesystem::path& file,
                                                          const std::string& problem);
    /// A memory store for `file`, which is never touched; `retryOpen` keeps trying to open it.
    [[nodiscard]] static std::unique_ptr<Store> unsaved(const std::filesystem::path& file,
                                                        const std::string& reason, bool retryOpen);
    [[nodiscard]] static std::unique_ptr<Store> withRows(StoreFileOpening&& opened,
                                                         const std::filesystem::path& file);
    void loadRows(std::vector<StoredRow>& rows);
    void collectChanges();
    void writeChanges();
    void retryOpen();
    void clearChanged();

    std::unique_ptr<StoreDatabase> database_;
    std::filesystem::path file_;
    bool savingFails_ = false;
    bool retryOpen_ = false;
    int commitsUntilRetry_ = 0;
    std::map<std::string, std::unique_ptr<StoreSpace>, std::less<>> spaces_;
    StoreSpace& game_;
    // Reused by every commit, so a frame's commit allocates nothing once warmed up.
    std::vector<StoreChange> changes_;
};

}  // namespace engine
