// Forwards every call to the default VFS and its files, except the one armed
// failure.
#include "tests/engine/storage/FailingVfs.h"

#include <sqlite3.h>

#include <cstring>

namespace savetest {
namespace {

// Registers a second SQLite VFS and uses it to refuse one read, write or sync on request. Name()
// registers it and sets `base`, which the forwarding functions need. Open then puts a WrappedFile
// in front of the default VFS's own file object and gives SQLite the Methods table, so later file
// calls pass through here. Read, Write and Sync first ask ShouldFail, which counts down the one
// static `plan` shared by all files opened through the wrapper. FailAt fills that plan, Disarm
// clears it and Fired reads it.
struct Plan {
    bool armed = false;
    bool fired = false;
    FailingCall call = FailingCall::Write;
    // Matching calls left, the failing one included: 3 lets two through and refuses the third.
    int remaining = 0;
    int code = SQLITE_OK;
};

Plan plan;
sqlite3_vfs* base = nullptr;
// SQLite keeps the pointer it is given at registration, so this needs static lifetime.
sqlite3_vfs wrapper;

// True when this call of `call` is the one to fail.
bool ShouldFail(FailingCall call) {
    if (!plan.armed || plan.call != call) {
        return false;
    }
    // With nth 1 the count drops to 0 and this call fails; with 3 it goes 2, 1, 0. Calls of other
    // kinds returned above and are not counted.
    if (--plan.remaining > 0) {
        return false;
    }
    // Disarming first makes the failure happen once, so SQLite's own rollback and later calls get
    // through.
    plan.armed = false;
    plan.fired = true;
    return true;
}

struct WrappedFile {
    // Must stay the first member: SQLite holds a sqlite3_file*, and Real() casts it back to
    // WrappedFile*.
    sqlite3_file base;
    sqlite3_file* real;  // lives right after this struct
};

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<WrappedFile*>(file)->real;
}

int Close(sqlite3_file* f) {
    const int rc = Real(f)->pMethods != nullptr ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (ShouldFail(FailingCall::Read)) {
        return plan.code;
    }
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Decided before the real write, so a refused call leaves the file's bytes as they were.
    if (ShouldFail(FailingCall::Write)) {
        return plan.code;
    }
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (ShouldFail(FailingCall::Sync)) {
        return plan.code;
    }
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Memory-mapped reads would bypass xRead; report them unavailable.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // OK with a null pointer means no mapping, not an error, and SQLite falls back to xRead.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

// Filled by position, so the order must follow sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory methods, which WAL uses, and Fetch and Unfetch are present.
const sqlite3_io_methods Methods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<WrappedFile*>(file);
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    // Zeroed so that pMethods reads as null below if xOpen fails before setting it.
    std::memset(wrapped->real, 0, static_cast<std::size_t>(base->szOsFile));
    const int rc = base->xOpen(base, name, wrapped->real, flags, outFlags);
    // SQLite calls xClose when pMethods is set, even if the open returned an error, so this copies
    // the real file's state.
    wrapped->base.pMethods = wrapped->real->pMethods != nullptr ? &Methods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return base->xDelete(base, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return base->xAccess(base, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return base->xFullPathname(base, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return base->xDlOpen(base, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    base->xDlError(base, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return base->xDlSym(base, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    base->xDlClose(base, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return base->xRandomness(base, size, out);
}
int Sleep(sqlite3_vfs*, int micro) {
    return base->xSleep(base, micro);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return base->xCurrentTime(base, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return base->xGetLastError(base, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return base->xCurrentTimeInt64(base, out);
}

}  // namespace

const std::string& FailingVfs::Name() {
    static const std::string name = [] {
        base = sqlite3_vfs_find(nullptr);
        std::memset(&wrapper, 0, sizeof(wrapper));
        wrapper.iVersion = 2;
        // SQLite allocates this many bytes per file; Open needs room for the wrapper and the real
        // file behind it.
        wrapper.szOsFile = static_cast<int>(sizeof(WrappedFile)) + base->szOsFile;
        wrapper.mxPathname = base->mxPathname;
        wrapper.zName = "lanesplit-failing";
        wrapper.xOpen = Open;
        wrapper.xDelete = Delete;
        wrapper.xAccess = Access;
        wrapper.xFullPathname = FullPathname;
        wrapper.xDlOpen = DlOpen;
        wrapper.xDlError = DlError;
        wrapper.xDlSym = DlSym;
        wrapper.xDlClose = DlClose;
        wrapper.xRandomness = Randomness;
        wrapper.xSleep = Sleep;
        wrapper.xCurrentTime = CurrentTime;
        wrapper.xGetLastError = GetLastError;
        wrapper.xCurrentTimeInt64 = CurrentTimeInt64;
        // The 0 keeps the default VFS the default, so saves opened without this name bypass the
        // wrapper.
        sqlite3_vfs_register(&wrapper, 0);
        return std::string(wrapper.zName);
    }();
    return name;
}

void FailingVfs::FailAt(FailingCall call, int nth, int code) {
    plan = {true, false, call, nth, code};
}

void FailingVfs::Disarm() {
    // Clears `fired` too, so call Fired() first.
    plan = {};
}

bool FailingVfs::Fired() {
    return plan.fired;
}

}  // namespace savetest
