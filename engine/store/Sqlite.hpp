#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Closes an SQLite connection when its owner goes.
struct SqliteConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};

/// Finalizes a prepared statement when its owner goes.
struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

/// Owner of an open SQLite connection.
using SqliteConnection = std::unique_ptr<sqlite3, SqliteConnectionCloser>;
/// Owner of a prepared statement.
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

/// Text naming a failed SQLite call and SQLite's reason, e.g. "sqlite3_step(COMMIT) failed: disk
/// I/O error (code 10)". `connection` may be null when no connection exists yet.
[[nodiscard]] std::string describeSqliteFailure(sqlite3* connection, int resultCode,
                                                std::string_view call);

/// True for SQLite's success codes (OK, ROW, DONE); otherwise logs one error line naming the call.
[[nodiscard]] bool sqliteSucceeded(sqlite3* connection, int resultCode, std::string_view call);

}  // namespace engine
