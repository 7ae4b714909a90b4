/*
 * Turns SQLite result codes into a yes or no, logging a readable reason on failure.
 */
#include "engine/store/Sqlite.hpp"

#include "engine/core/Log.hpp"

namespace engine {

std::string describeSqliteFailure(sqlite3* connection, int resultCode, std::string_view call) {
    // `sqlite3_errmsg` tells of the connection's latest call, so another call on it in between
    // could change the reason.
    const char* reason =
        connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(resultCode);
    return std::string(call) + " failed: " + reason + " (code " + std::to_string(resultCode) + ")";
}

bool sqliteSucceeded(sqlite3* connection, int resultCode, std::string_view call) {
    if (resultCode == SQLITE_OK || resultCode == SQLITE_ROW || resultCode == SQLITE_DONE) {
        return true;
    }
    Log::error("SQLite call " + describeSqliteFailure(connection, resultCode, call));
    return false;
}

}  // namespace engine
