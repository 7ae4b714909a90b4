#include "engine/store/StoreDatabase.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/UtcStamp.hpp"

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

namespace engine {
namespace {

// Marks a file as ours ("RSLN"), so a database of something else is never taken for a store.
constexpr std::int64_t kApplicationId = 0x52534C4E;
constexpr std::int64_t kSchemaVersion = 1;

// The kind column; floats are kept as their 32-bit pattern in an integer, since SQLite turns NaN
// into NULL and may store a REAL -0 as the integer 0, and a float must read back bit for bit.
enum class StoredKind : int { Integer = 0, Float = 1, String = 2 };

std::string createSchemaSql() {
    return "BEGIN;"
           "CREATE TABLE entries(space TEXT NOT NULL, key TEXT NOT NULL, kind INTEGER NOT NULL,"
           " value, PRIMARY KEY (space, key)) WITHOUT ROWID;"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) +
           ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
}

constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Only SQLite's own verdict that the bytes are not a sound database condemns a file; every other
// failure (a lock, a full disk, an I/O error, no permission) may pass and leaves the file alone.
StoreFileFault faultOf(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? StoreFileFault::Unusable
                                                                 : StoreFileFault::Unavailable;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::optional<StoreValue> readValue(sqlite3_stmt* statement) {
    const auto kind = static_cast<StoredKind>(sqlite3_column_int(statement, 2));
    const int type = sqlite3_column_type(statement, 3);
    if (kind == StoredKind::String && type == SQLITE_TEXT) {
        return columnText(statement, 3);
    }
    if (type != SQLITE_INTEGER) {
        return std::nullopt;
    }
    const std::int64_t number = sqlite3_column_int64(statement, 3);
    if (kind == StoredKind::Integer && number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(number);
    }
    if (kind == StoredKind::Float && number >= 0 &&
        number <= std::numeric_limits<std::uint32_t>::max()) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(number));
    }
    return std::nullopt;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    return std::filesystem::path(file.native() + std::string(suffix));
}

bool anyCompanionExists(const std::filesystem::path& file) {
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ignored))) {
        return true;
    }
    for (const auto suffix : kCompanionSuffixes) {
        if (std::filesystem::exists(
                std::filesystem::symlink_status(withSuffix(file, suffix), ignored))) {
            return true;
        }
    }
    return false;
}

// A second failure within the same second must not overwrite the first file moved aside.
std::filesystem::path freeCorruptName(const std::filesystem::path& file) {
    const std::string base = file.native() + ".corrupt-" + utcStamp();
    std::filesystem::path candidate(base);
    for (int attempt = 2; anyCompanionExists(candidate); ++attempt) {
        candidate = base + "-" + std::to_string(attempt);
    }
    return candidate;
}

}  // namespace

StoreDatabase::StoreDatabase(SqliteConnection connection) : connection_(std::move(connection)) {}

StoreFileOpening StoreDatabase::open(const std::filesystem::path& file) {
    StoreFileOpening result;
    sqlite3* raw = nullptr;
    const int resultCode =
        sqlite3_open_v2(file.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite hands back a connection even when opening fails, and it must be closed.
    SqliteConnection connection(raw);
    if (resultCode != SQLITE_OK) {
        result.problem = {describeSqliteFailure(raw, resultCode, "sqlite3_open_v2"),
                          faultOf(resultCode)};
        return result;
    }
    // Until the file has proved sound, closing it must not checkpoint: that would write into the
    // file and delete its -wal, and both belong together when the file is moved aside.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::unique_ptr<StoreDatabase> database(new StoreDatabase(std::move(connection)));
    if (auto problem = database->setUp(result.rows)) {
        result.problem = std::move(*problem);
        result.rows.clear();
        return result;
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.database = std::move(database);
    return result;
}

std::filesystem::path StoreDatabase::moveAside(const std::filesystem::path& file,
                                               std::error_code& error) {
    const std::filesystem::path target = freeCorruptName(file);
    // Companions go first: a stale -wal left beside the fresh file would be replayed into it.
    for (const auto suffix : kCompanionSuffixes) {
        const auto companion = withSuffix(file, suffix);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ignored))) {
            continue;
        }
        std::filesystem::rename(companion, withSuffix(target, suffix), error);
        if (error) {
            return {};
        }
    }
    std::filesystem::rename(file, target, error);
    return error ? std::filesystem::path() : target;
}

std::optional<std::string> StoreDatabase::write(std::span<const StoreChange> changes) {
    if (auto failure = run(begin_.get(), "sqlite3_step(BEGIN)")) {
        return failure;
    }
    for (const auto& change : changes) {
        if (auto failure = writeChange(change)) {
            rollBack();
            return failure;
        }
    }
    if (auto failure = run(commit_.get(), "sqlite3_step(COMMIT)")) {
        rollBack();
        return failure;
    }
    return std::nullopt;
}

bool StoreDatabase::checkpoint() {
    const int resultCode = sqlite3_wal_checkpoint_v2(connection_.get(), nullptr,
                                                     SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return sqliteSucceeded(connection_.get(), resultCode, "sqlite3_wal_checkpoint_v2");
}

// The checks only read, and the write-ahead log is switched on only once the file is known to be
// ours: another program's database is never changed before it is moved aside.
std::optional<std::string> StoreDatabase::saveCopy(const std::filesystem::path& copy) {
    constexpr const char* kCall = "VACUUM INTO";
    sqlite3_stmt* raw = nullptr;
    int resultCode = sqlite3_prepare_v2(connection_.get(), "VACUUM INTO ?1", -1, &raw, nullptr);
    const SqliteStatement statement(raw);
    if (resultCode != SQLITE_OK) {
        return describeSqliteFailure(connection_.get(), resultCode,
                                     std::string("sqlite3_prepare_v2(") + kCall + ")");
    }
    const std::string name = copy.string();
    resultCode =
        sqlite3_bind_text(raw, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (resultCode == SQLITE_OK) {
        resultCode = sqlite3_step(raw);
    }
    if (resultCode != SQLITE_DONE) {
        return describeSqliteFailure(connection_.get(), resultCode,
                                     std::string("sqlite3_step(") + kCall + ")");
    }
    return std::nullopt;
}

std::optional<StoreFileProblem> StoreDatabase::setUp(std::vector<StoredRow>& rows) {
    if (auto problem = checkIntegrity()) {
        return problem;
    }
    if (auto problem = checkOrCreateSchema()) {
        return problem;
    }
    if (auto problem = useWriteAheadLog()) {
        return problem;
    }
    if (auto problem = prepareStatements()) {
        return problem;
    }
    return readRows(rows);
}

std::optional<StoreFileProblem> StoreDatabase::checkIntegrity() {
    SqliteStatement check;
    if (auto problem = prepare("PRAGMA quick_check", check)) {
        return problem;
    }
    const int resultCode = sqlite3_step(check.get());
    if (resultCode != SQLITE_ROW) {
        return sqliteProblem(resultCode, "sqlite3_step(PRAGMA quick_check)");
    }
    const std::string verdict = columnText(check.get(), 0);
    if (verdict != "ok") {
        return StoreFileProblem{"PRAGMA quick_check reported: " + verdict,
                                StoreFileFault::Unusable};
    }
    return std::nullopt;
}

// An empty file holds nothing to lose, so it is set up in the write-ahead log at once and without
// waiting for the disk: a power loss midway leaves an empty or unreadable file, which the next
// start replaces. Creating it in the old journal first and switching after cost seven disk syncs
// before the first frame. `useWriteAheadLog` then gives real writes their usual syncs.
std::optional<StoreFileProblem> StoreDatabase::createFreshStore() {
    if (auto problem = execute("PRAGMA synchronous = OFF")) {
        return problem;
    }
    if (auto problem = switchToWriteAheadLog()) {
        return problem;
    }
    return execute(createSchemaSql().c_str());
}

std::optional<StoreFileProblem> StoreDatabase::switchToWriteAheadLog() {
    SqliteStatement journal;
    if (auto problem = prepare("PRAGMA journal_mode = WAL", journal)) {
        return problem;
    }
    const int resultCode = sqlite3_step(journal.get());
    if (resultCode != SQLITE_ROW) {
        return sqliteProblem(resultCode, "sqlite3_step(PRAGMA journal_mode)");
    }
    const std::string mode = columnText(journal.get(), 0);
    if (mode != "wal") {
        return StoreFileProblem{"the file cannot use a write-ahead log (journal mode " + mode + ")",
                                StoreFileFault::Unavailable};
    }
    return std::nullopt;
}

// Synchronous NORMAL: in WAL mode every commit is atomic, and a commit that returned is in the
// operating system's cache, so a killed process loses at most the frame it was in. Only a power
// loss can drop the last commits (never part of one); FULL would add an fsync to every frame.
std::optional<StoreFileProblem> StoreDatabase::useWriteAheadLog() {
    if (auto problem = switchToWriteAheadLog()) {
        return problem;
    }
    if (auto problem = execute("PRAGMA synchronous = NORMAL")) {
        return problem;
    }
    // Checkpoints run off the frame path (pause, quit, scene loads), never inside a commit.
    return execute("PRAGMA wal_autocheckpoint = 0");
}

std::optional<StoreFileProblem> StoreDatabase::checkOrCreateSchema() {
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    if (auto problem = queryInteger("PRAGMA application_id", applicationId)) {
        return problem;
    }
    if (auto problem = queryInteger("PRAGMA user_version", version)) {
        return problem;
    }
    if (auto problem = queryInteger("SELECT count(*) FROM sqlite_master", objects)) {
        return problem;
    }
    if (applicationId == 0 && version == 0 && objects == 0) {
        return createFreshStore();
    }
    if (applicationId == kApplicationId && version > kSchemaVersion) {
        return StoreFileProblem{"written by a newer version of the game (schema " +
                                    std::to_string(version) + ", this version reads " +
                                    std::to_string(kSchemaVersion) + ")",
                                StoreFileFault::Newer};
    }
    if (applicationId != kApplicationId || version != kSchemaVersion) {
        return StoreFileProblem{"not a store of this game (application_id " +
                                    std::to_string(applicationId) + ", user_version " +
                                    std::to_string(version) + ")",
                                StoreFileFault::Unusable};
    }
    return std::nullopt;
}

// Preparing these also checks the table: a missing column or primary key fails here.
std::optional<StoreFileProblem> StoreDatabase::prepareStatements() {
    const std::pair<const char*, SqliteStatement*> statements[] = {
        {"BEGIN", &begin_},
        {"COMMIT", &commit_},
        {"ROLLBACK", &rollback_},
        {"INSERT INTO entries(space, key, kind, value) VALUES(?1, ?2, ?3, ?4)"
         " ON CONFLICT(space, key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
         &upsert_},
        {"DELETE FROM entries WHERE space = ?1 AND key = ?2", &delete_},
    };
    for (const auto& [sql, statement] : statements) {
        if (auto problem = prepare(sql, *statement)) {
            // A plain SQL error here means our own file lacks the table we always create.
            if ((sqlite3_errcode(connection_.get()) & 0xff) == SQLITE_ERROR) {
                problem->fault = StoreFileFault::Unusable;
            }
            return problem;
        }
    }
    return std::nullopt;
}

std::optional<StoreFileProblem> StoreDatabase::readRows(std::vector<StoredRow>& rows) {
    SqliteStatement select;
    if (auto problem = prepare("SELECT space, key, kind, value FROM entries", select)) {
        return problem;
    }
    int resultCode = SQLITE_ROW;
    while ((resultCode = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string space = columnText(select.get(), 0);
        std::string key = columnText(select.get(), 1);
        auto value = readValue(select.get());
        if (!value) {
            Log::warning("Store skips the unreadable value of key \"" + key + "\" in namespace \"" +
                         space + "\"");
            continue;
        }
        rows.push_back({std::move(space), std::move(key), std::move(*value)});
    }
    if (resultCode != SQLITE_DONE) {
        return sqliteProblem(resultCode, "sqlite3_step(SELECT entries)");
    }
    return std::nullopt;
}

std::optional<StoreFileProblem> StoreDatabase::prepare(const char* sql,
                                                       SqliteStatement& statement) {
    sqlite3_stmt* raw = nullptr;
    const int resultCode =
        sqlite3_prepare_v3(connection_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    if (resultCode != SQLITE_OK) {
        return sqliteProblem(resultCode, std::string("sqlite3_prepare_v3(") + sql + ")");
    }
    return std::nullopt;
}

std::optional<StoreFileProblem> StoreDatabase::queryInteger(const char* sql, std::int64_t& value) {
    SqliteStatement query;
    if (auto problem = prepare(sql, query)) {
        return problem;
    }
    const int resultCode = sqlite3_step(query.get());
    if (resultCode != SQLITE_ROW) {
        return sqliteProblem(resultCode, std::string("sqlite3_step(") + sql + ")");
    }
    value = sqlite3_column_int64(query.get(), 0);
    return std::nullopt;
}

std::optional<StoreFileProblem> StoreDatabase::execute(const char* sql) {
    const int resultCode = sqlite3_exec(connection_.get(), sql, nullptr, nullptr, nullptr);
    if (resultCode != SQLITE_OK) {
        return sqliteProblem(resultCode, std::string("sqlite3_exec(") + sql + ")");
    }
    return std::nullopt;
}

StoreFileProblem StoreDatabase::sqliteProblem(int resultCode, std::string_view call) const {
    return {describeSqliteFailure(connection_.get(), resultCode, call), faultOf(resultCode)};
}

std::optional<std::string> StoreDatabase::writeChange(const StoreChange& change) {
    sqlite3_stmt* statement = change.value != nullptr ? upsert_.get() : delete_.get();
    sqlite3_bind_text(statement, 1, change.space.data(), static_cast<int>(change.space.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, change.key.data(), static_cast<int>(change.key.size()),
                      SQLITE_STATIC);
    if (change.value == nullptr) {
        return run(statement, "sqlite3_step(DELETE entries)");
    }
    const StoreValue& value = *change.value;
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(statement, 3, static_cast<int>(StoredKind::Integer));
        sqlite3_bind_int64(statement, 4, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
        sqlite3_bind_int(statement, 3, static_cast<int>(StoredKind::Float));
        sqlite3_bind_int64(statement, 4, std::bit_cast<std::uint32_t>(*real));
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_int(statement, 3, static_cast<int>(StoredKind::String));
        sqlite3_bind_text(statement, 4, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    return run(statement, "sqlite3_step(INSERT entries)");
}

std::optional<std::string> StoreDatabase::run(sqlite3_stmt* statement, std::string_view call) {
    const int resultCode = sqlite3_step(statement);
    std::optional<std::string> failure;
    if (resultCode != SQLITE_ROW && resultCode != SQLITE_DONE) {
        failure = describeSqliteFailure(connection_.get(), resultCode, call);
    }
    sqlite3_reset(statement);
    // The statement keeps pointers to the bound strings; drop them before those strings change.
    sqlite3_clear_bindings(statement);
    return failure;
}

void StoreDatabase::rollBack() {
    // Some failures (a full disk, an I/O error) have already rolled the transaction back.
    if (sqlite3_get_autocommit(connection_.get()) == 0) {
        if (auto failure = run(rollback_.get(), "sqlite3_step(ROLLBACK)")) {
            Log::error("SQLite call " + *failure);
        }
    }
}

}  // namespace engine
