#pragma once

#include <sqlite3.h>

namespace engine::testing {

/// Makes SQLite's default file system fail on demand, as a full disk, a read-only medium or a
/// failing device would, for every connection opened while it lives. One at a time.
class FaultyVfs {
public:
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    /// Every write, truncation, sync and shared-memory growth fails with `code` (0: none fail).
    void failWrites(int code) { writeFault_ = code; }
    /// Every read fails with `code` (0: none fail).
    void failReads(int code) { readFault_ = code; }

    /// Syncs asked of the disk so far, failed ones included.
    [[nodiscard]] int syncs() const { return syncs_; }
    void countSync() { ++syncs_; }

    [[nodiscard]] int writeFault() const { return writeFault_; }
    [[nodiscard]] int readFault() const { return readFault_; }

private:
    sqlite3_vfs vfs_{};
    int writeFault_ = 0;
    int readFault_ = 0;
    int syncs_ = 0;
};

}  // namespace engine::testing
