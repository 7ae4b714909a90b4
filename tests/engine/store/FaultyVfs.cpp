/*
 * Puts a thin layer between SQLite and its default file system that can fail reads and writes on
 * request. Constructing a FaultyVfs registers it as the default, so connections opened afterwards
 * without naming a file system go through openFile, which opens the real file behind a wrapper.
 * Calls on that file then consult the fault codes of the active instance and otherwise pass to the
 * real file. Connections have to be closed before the instance is destroyed, because their file
 * methods still reach it.
 */
#include "tests/engine/store/FaultyVfs.hpp"

#include <cassert>

namespace engine::testing {
namespace {

// SQLite calls plain functions, so they find the fault codes and the sync counter through this
// pointer.
FaultyVfs* active = nullptr;
// The file system that was the default before ours took over; the work is forwarded to it.
sqlite3_vfs* real = nullptr;

// A file of the faulty system: our methods in front, the real file right behind them.
struct FaultyFile {
    // Has to stay the first member: SQLite holds a pointer to this base, and innerOf casts it back
    // to the whole FaultyFile.
    sqlite3_file base;
    // The real file's storage starts directly after this struct, in the same block. It exists
    // because the constructor adds the real szOsFile to ours.
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* innerOf(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->inner();
}

int closeFile(sqlite3_file* file) {
    return innerOf(file)->pMethods->xClose(innerOf(file));
}

// The fault comes back before the real file is touched, so `buffer` is left as it was.
int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (active->readFault() != 0) {
        return active->readFault();
    }
    return innerOf(file)->pMethods->xRead(innerOf(file), buffer, amount, offset);
}

// A failing write leaves no partial data, since the real file is not called.
int writeFile(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (active->writeFault() != 0) {
        return active->writeFault();
    }
    return innerOf(file)->pMethods->xWrite(innerOf(file), buffer, amount, offset);
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size) {
    if (active->writeFault() != 0) {
        return active->writeFault();
    }
    return innerOf(file)->pMethods->xTruncate(innerOf(file), size);
}

// Counted ahead of the fault check, so that a sync which fails is included.
int syncFile(sqlite3_file* file, int flags) {
    active->countSync();
    if (active->writeFault() != 0) {
        return active->writeFault();
    }
    return innerOf(file)->pMethods->xSync(innerOf(file), flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return innerOf(file)->pMethods->xFileSize(innerOf(file), size);
}

// Locks ignore the faults, so connections can still take and release them while reads or writes
// fail.
int lockFile(sqlite3_file* file, int level) {
    return innerOf(file)->pMethods->xLock(innerOf(file), level);
}

int unlockFile(sqlite3_file* file, int level) {
    return innerOf(file)->pMethods->xUnlock(innerOf(file), level);
}

int checkReservedLock(sqlite3_file* file, int* reserved) {
    return innerOf(file)->pMethods->xCheckReservedLock(innerOf(file), reserved);
}

int fileControl(sqlite3_file* file, int op, void* argument) {
    return innerOf(file)->pMethods->xFileControl(innerOf(file), op, argument);
}

int sectorSize(sqlite3_file* file) {
    return innerOf(file)->pMethods->xSectorSize(innerOf(file));
}

int deviceCharacteristics(sqlite3_file* file) {
    return innerOf(file)->pMethods->xDeviceCharacteristics(innerOf(file));
}

// A full disk shows in the shared-memory index as a failure to grow it.
int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    // Mapping a region without asking to extend still works during a write fault. The result is
    // this fixed code, whatever code was passed to failWrites.
    if (active->writeFault() != 0 && extend != 0) {
        return SQLITE_IOERR_SHMSIZE;
    }
    return innerOf(file)->pMethods->xShmMap(innerOf(file), region, size, extend, memory);
}

int shmLock(sqlite3_file* file, int offset, int count, int flags) {
    return innerOf(file)->pMethods->xShmLock(innerOf(file), offset, count, flags);
}

void shmBarrier(sqlite3_file* file) {
    innerOf(file)->pMethods->xShmBarrier(innerOf(file));
}

int shmUnmap(sqlite3_file* file, int deleteFlag) {
    return innerOf(file)->pMethods->xShmUnmap(innerOf(file), deleteFlag);
}

// Memory-mapped reads would bypass the read fault, so none are offered.
int fetch(sqlite3_file*, sqlite3_int64, int, void** memory) {
    *memory = nullptr;
    // Success with a null pointer tells SQLite to fall back to xRead, where the read fault
    // applies.
    return SQLITE_OK;
}

// Nothing is handed out by fetch, so there is nothing to release.
int unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

// Filled by position, so the order has to match sqlite3_io_methods. Version 3 announces both the
// shared-memory methods, which WAL needs, and the fetch pair.
const sqlite3_io_methods kMethods = {
    3,
    closeFile,
    readFile,
    writeFile,
    truncateFile,
    syncFile,
    fileSize,
    lockFile,
    unlockFile,
    checkReservedLock,
    fileControl,
    sectorSize,
    deviceCharacteristics,
    shmMap,
    shmLock,
    shmBarrier,
    shmUnmap,
    fetch,
    unfetch,
};

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    // SQLite calls xClose after an open, even a failed one, if pMethods is set. Ours therefore
    // starts null and is set just when the real open set its own, so that closeFile has a real
    // file to close.
    faulty->base.pMethods = nullptr;
    // Passes `real` and not the incoming pointer, because the real methods expect their own
    // sqlite3_vfs.
    const int result = real->xOpen(real, name, faulty->inner(), flags, outFlags);
    if (faulty->inner()->pMethods != nullptr) {
        faulty->base.pMethods = &kMethods;
    }
    return result;
}

// Deletion is not covered by the write fault, so a journal can still be removed while writes fail.
int deleteFile(sqlite3_vfs*, const char* name, int syncDirectory) {
    return real->xDelete(real, name, syncDirectory);
}

int access(sqlite3_vfs*, const char* name, int flags, int* result) {
    return real->xAccess(real, name, flags, result);
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real->xFullPathname(real, name, size, out);
}

int randomness(sqlite3_vfs*, int size, char* out) {
    return real->xRandomness(real, size, out);
}

int sleepFor(sqlite3_vfs*, int microseconds) {
    return real->xSleep(real, microseconds);
}

int currentTime(sqlite3_vfs*, double* now) {
    return real->xCurrentTime(real, now);
}

int lastError(sqlite3_vfs*, int size, char* out) {
    return real->xGetLastError(real, size, out);
}

}  // namespace

FaultyVfs::FaultyVfs() {
    // The globals above can serve one instance at a time.
    assert(active == nullptr);
    // Has to come before the registration below: afterwards the default would be this object, and
    // its methods would forward to themselves without end.
    real = sqlite3_vfs_find(nullptr);
    vfs_.iVersion = 1;
    // SQLite allocates this many bytes per open file: the wrapper, which is one pointer, followed
    // by whatever the real file needs.
    vfs_.szOsFile = static_cast<int>(sizeof(FaultyFile)) + real->szOsFile;
    vfs_.mxPathname = real->mxPathname;
    vfs_.zName = "rushline-faulty";
    vfs_.xOpen = openFile;
    vfs_.xDelete = deleteFile;
    vfs_.xAccess = access;
    vfs_.xFullPathname = fullPathname;
    vfs_.xDlOpen = nullptr;
    vfs_.xRandomness = randomness;
    vfs_.xSleep = sleepFor;
    vfs_.xCurrentTime = currentTime;
    vfs_.xGetLastError = lastError;
    active = this;
    // The 1 makes it the default. SQLite keeps the pointer to vfs_, so the object must not move
    // while registered, which fits its deleted copying.
    sqlite3_vfs_register(&vfs_, 1);
}

FaultyVfs::~FaultyVfs() {
    // Unregistered first, so that no new connection can pick it up once `active` is null.
    sqlite3_vfs_unregister(&vfs_);
    active = nullptr;
}

}  // namespace engine::testing
