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

/// Why a store file could not be used.
struct StoreFileProblem {
    std::string reason;
    /// Another process holds the file: it is not to be moved aside.
    bool fileInUse = false;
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

    /// Writes `changes` in one transaction; on failure logs the failing call and writes nothing.
    [[nodiscard]] bool write(std::span<const StoreChange> changes);

    /// Copies the write-ahead log into the main file and truncates the log.
    [[nodiscard]] bool checkpoint();

private:
    explicit StoreDatabase(SqliteConnection connection);

    [[nodiscard]] std::optional<StoreFileProblem> setUp(std::vector<StoredRow>& rows);
    [[nodiscard]] std::optional<StoreFileProblem> checkIntegrity();
    [[nodiscard]] std::optional<StoreFileProblem> useWriteAheadLog();
    [[nodiscard]] std::optional<StoreFileProblem> checkOrCreateSchema();
    [[nodiscard]] std::optional<StoreFileProblem> prepareStatements();
    [[nodiscard]] std::optional<StoreFileProblem> readRows(std::vector<StoredRow>& rows);
    [[nodiscard]] std::optional<StoreFileProblem> prepare(const char* sql,
                                                          SqliteStatement& statement);
    [[nodiscard]] std::optional<StoreFileProblem> queryInteger(const char* sql,
                                                               std::int64_t& value);
    [[nodiscard]] std::optional<StoreFileProblem> execute(const char* sql);
    [[nodiscard]] StoreFileProblem sqliteProblem(int resultCode, std::string_view call) const;

    [[nodiscard]] bool writeChange(const StoreChange& change);
    [[nodiscard]] bool run(sqlite3_stmt* statement, std::string_view call);
    void rollBack();

    SqliteConnection connection_;
    SqliteStatement begin_;
    SqliteStatement commit_;
    SqliteStatement rollback_;
    SqliteStatement upsert_;
    SqliteStatement delete_;
};

}  // namespace engine
