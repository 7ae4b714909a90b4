#pragma once

#include "engine/store/Sqlite.hpp"
#include "engine/store/StoreEntry.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

/// One value read back from a store file.
struct StoredRow {
    std::string space;
    std::string key;
    StoreValue value;
};

/// One change for the next commit; a null `value` means the key was deleted.
struct StoreChange {
    std::string_view space;
    std::string_view key;
    const StoreValue* value = nullptr;
};

/// What a store file's problem allows: only a file that is plainly not a sound store of this
/// game may be moved aside; anything that may pass (a lock, a full disk, an I/O error) or that a
/// newer version wrote leaves the file as it is.
enum class StoreFileFault {
    /// Not a database, corrupt, or a schema this game cannot read and did not write.
    Unusable,
    /// The file may be sound but cannot be used now (locked, full disk, I/O error, read-only).
    Unavailable,
    /// A store of this game written by a newer version.
    Newer,
};

/// Why a store file could not be used.
struct StoreFileProblem {
    std::string reason;
    StoreFileFault fault = StoreFileFault::Unavailable;
};

class StoreDatabase;

/// What `StoreDatabase::open` found: a usable database with its rows, or the problem with the file.
struct StoreFileOpening {
    std::unique_ptr<StoreDatabase> database;
    std::vector<StoredRow> rows;
    StoreFileProblem problem;
};

/// The SQLite file behind a `Store`: checked and loaded on open, then written one transaction per
/// commit through statements prepared once.
class StoreDatabase {
public:
    /// Opens or creates `file`, checks its integrity and schema, and reads every stored value.
    [[nodiscard]] static StoreFileOpening open(const std::filesystem::path& file);

    /// Renames `file` with its -wal, -shm and -journal companions to `<file>.corrupt-<UTC time>`
    /// and returns the new name, or an empty path with `error` set.
    [[nodiscard]] static std::filesystem::path moveAside(const std::filesystem::path& file,
                                                         std::error_code& error);

    /// Writes `changes` in one transaction. On failure writes nothing and returns the failing
    /// call with SQLite's reason; the caller decides whether that is worth a log line.
    [[nodiscard]] std::optional<std::string> write(std::span<const StoreChange> changes);

    /// Copies the write-ahead log into the main file and truncates the log.
    [[nodiscard]] bool checkpoint();

    /// Writes a consistent snapshot of the database to the new file `copy`; on failure returns
    /// the failing call with SQLite's reason.
    [[nodiscard]] std::optional<std::string> saveCopy(const std::filesystem::path& copy);

private:
    explicit StoreDatabase(SqliteConnection connection);

    [[nodiscard]] std::optional<StoreFileProblem> setUp(std::vector<StoredRow>& rows);
    [[nodiscard]] std::optional<StoreFileProblem> checkIntegrity();
    [[nodiscard]] std::optional<StoreFileProblem> useWriteAheadLog();
    [[nodiscard]] std::optional<StoreFileProblem> switchToWriteAheadLog();
    [[nodiscard]] std::optional<StoreFileProblem> createFreshStore();
    [[nodiscard]] std::optional<StoreFileProblem> checkOrCreateSchema();
    [[nodiscard]] std::optional<StoreFileProblem> prepareStatements();
    [[nodiscard]] std::optional<StoreFileProblem> readRows(std::vector<StoredRow>& rows);
    [[nodiscard]] std::optional<StoreFileProblem> prepare(const char* sql,
                                                          SqliteStatement& statement);
    [[nodiscard]] std::optional<StoreFileProblem> queryInteger(const char* sql,
                                                               std::int64_t& value);
    [[nodiscard]] std::optional<StoreFileProblem> execute(const char* sql);
    [[nodiscard]] StoreFileProblem sqliteProblem(int resultCode, std::string_view call) const;

    [[nodiscard]] std::optional<std::string> writeChange(const StoreChange& change);
    [[nodiscard]] std::optional<std::string> run(sqlite3_stmt* statement, std::string_view call);
    void rollBack();

    SqliteConnection connection_;
    SqliteStatement begin_;
    SqliteStatement commit_;
    SqliteStatement rollback_;
    SqliteStatement upsert_;
    SqliteStatement delete_;
};

}  // namespace engine
