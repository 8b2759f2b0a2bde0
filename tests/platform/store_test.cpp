#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "app/engine/Engine.h"
#include "app/engine/Text.h"
#include "app/platform/DesktopPlatform.h"
#include "app/platform/PrefsStore.h"
#include "app/platform/SqlitePrefsStore.h"
#include "core/Log.h"
#include "core/Random.h"
#include "support/Fakes.h"
#include "ui/PlatformScreens.h"

#include <sqlite3.h>

namespace spades {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int CountLines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Both implementations answer the same typed-value questions the same way.
class StoreKinds : public ::testing::TestWithParam<bool> {
protected:
    std::unique_ptr<PrefsStore> Make() {
        if (GetParam()) return std::make_unique<SqlitePrefsStore>(dir.File("prefs.db"));
        return std::make_unique<MemoryPrefsStore>();
    }
    TempDir dir;
};

TEST_P(StoreKinds, TypedValuesHasAndDelete) {
    auto store = Make();
    EXPECT_FALSE(store->HasKey("chip"));
    EXPECT_EQ(store->GetString("chip", "50000"), "50000");
    EXPECT_EQ(store->GetInt("sound", 1), 1);
    EXPECT_FLOAT_EQ(store->GetFloat("volume", 0.5f), 0.5f);

    store->SetString("chip", "123456789012");
    store->SetInt("sound", 0);
    store->SetInt("min", -2147483647 - 1);
    store->SetFloat("volume", 0.25f);
    store->SetString("name", "");  // an empty text is still a value
    EXPECT_EQ(store->GetString("chip"), "123456789012");
    EXPECT_EQ(store->GetInt("sound", 1), 0);
    EXPECT_EQ(store->GetInt("min"), -2147483647 - 1);
    EXPECT_FLOAT_EQ(store->GetFloat("volume"), 0.25f);
    EXPECT_TRUE(store->HasKey("name"));
    EXPECT_EQ(store->GetString("name", "x"), "");

    // Reading a key as another type gives the default, as on a phone.
    EXPECT_EQ(store->GetInt("chip", 7), 7);
    EXPECT_EQ(store->GetString("sound", "d"), "d");
    EXPECT_FLOAT_EQ(store->GetFloat("sound", 2.0f), 2.0f);

    // A key changes type when written with another.
    store->SetInt("chip", 5);
    EXPECT_EQ(store->GetInt("chip"), 5);
    EXPECT_EQ(store->GetString("chip", "gone"), "gone");

    store->DeleteKey("sound");
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("sound"));
    EXPECT_EQ(store->GetInt("sound", 1), 1);
    EXPECT_TRUE(store->Save());
}

INSTANTIATE_TEST_SUITE_P(Store, StoreKinds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqliteStore, WritesReachDiskOnlyOnSaveAndAllTogether) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        SqlitePrefsStore store(path);
        EXPECT_TRUE(store.onDisk());
        store.SetString("username", "Ann");
        store.SetInt("userId", 42);
        store.SetFloat("version", 1.5f);
        store.SetString("gone", "soon");
        ASSERT_TRUE(store.Save());
        store.SetString("username", "Bob");  // after the flush: not saved
        store.DeleteKey("gone");
        EXPECT_EQ(store.GetString("username"), "Bob");
        EXPECT_FALSE(store.HasKey("gone"));
    }
    {
        SqlitePrefsStore store(path);
        EXPECT_EQ(store.GetString("username"), "Ann");
        EXPECT_EQ(store.GetInt("userId"), 42);
        EXPECT_FLOAT_EQ(store.GetFloat("version"), 1.5f);
        EXPECT_TRUE(store.HasKey("gone"));
        store.DeleteKey("gone");
        store.SetString("text", "quote ' and \"double\"; DROP TABLE prefs; --");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(store.pendingCount(), 0u);
    }
    SqlitePrefsStore store(path);
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("text"), "quote ' and \"double\"; DROP TABLE prefs; --");
    EXPECT_EQ(store.GetString("username"), "Ann");
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

TEST(SqliteStore, FileThatIsNotADatabaseIsKeptAsideAndAFreshStoreMade) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    const std::string garbage = std::string(4096, 'x') + "not a database at all";
    WriteAll(path, garbage);

    Log::StartCapture();
    SqlitePrefsStore store(path);
    const std::string log = Log::StopCapture();
    ASSERT_TRUE(store.movedAside());
    EXPECT_EQ(*store.movedAside(), path + ".corrupt-1");
    EXPECT_EQ(ReadAll(path + ".corrupt-1"), garbage);
    EXPECT_EQ(CountLines(log, "prefs.db.corrupt-1"), 1);
    EXPECT_TRUE(store.onDisk());
    store.SetInt("sound", 0);
    EXPECT_TRUE(store.Save());

    // A second bad file does not overwrite the first one kept.
    WriteAll(path, "again garbage, longer than a header......................................................");
    SqlitePrefsStore again(path);
    ASSERT_TRUE(again.movedAside());
    EXPECT_EQ(*again.movedAside(), path + ".corrupt-2");
    EXPECT_EQ(ReadAll(path + ".corrupt-1"), garbage);
    EXPECT_FALSE(again.HasKey("sound"));
}

TEST(SqliteStore, DamagedPagesFailTheCheckAndAreKeptAside) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        SqlitePrefsStore store(path);
        for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
        ASSERT_TRUE(store.Save());
    }
    std::string bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), 4u * 4096u);
    // Scribble over the b-tree pages after the first one; the header stays valid.
    for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = char(0xA5);
    WriteAll(path, bytes);

    SqlitePrefsStore store(path);
    ASSERT_TRUE(store.movedAside());
    EXPECT_EQ(ReadAll(*store.movedAside()), bytes);
    EXPECT_TRUE(store.onDisk());
    // Every b-tree page is garbled: nothing reads, so nothing is carried over.
    EXPECT_FALSE(store.HasKey("key1"));
    EXPECT_EQ(store.recoveredCount(), 0u);
}

TEST(SqliteStore, StoreThatCannotBeOpenedRunsInMemoryAndLogsOnce) {
    TempDir dir;
    WriteAll(dir.File("plainfile"), "x");
    const std::string path = dir.File("plainfile/prefs.db");  // a folder that can never exist

    Log::StartCapture();
    SqlitePrefsStore store(path);
    EXPECT_FALSE(store.onDisk());
    store.SetString("username", "Ann");
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    const std::string log = Log::StopCapture();
    EXPECT_EQ(store.GetString("username"), "Ann");
    EXPECT_EQ(CountLines(log, "[error]"), 1) << log;
    EXPECT_FALSE(fs::exists(dir.File("plainfile.corrupt-1")));
}

// A full disk: the process may not grow any file (ignoring SIGXFSZ turns it into EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST(SqliteStore, FullDiskKeepsValuesInMemoryLogsOnceAndRecovers) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    SqlitePrefsStore store(path);
    store.SetString("chip", "100");
    ASSERT_TRUE(store.Save());

    Log::StartCapture();
    {
        FileSizeLimit full(1);
        store.SetString("chip", "200");
        store.SetString("big", std::string(20000, 'z'));
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(store.Save());
    }
    std::string log = Log::StopCapture();
    EXPECT_EQ(CountLines(log, "[error]"), 1) << log;
    EXPECT_EQ(store.GetString("chip"), "200");
    EXPECT_EQ(SqlitePrefsStore(path).GetString("chip"), "100");  // disk unchanged, not half-written

    Log::StartCapture();
    EXPECT_TRUE(store.Save());
    log = Log::StopCapture();
    EXPECT_EQ(CountLines(log, "written again"), 1);
    SqlitePrefsStore reopened(path);
    EXPECT_EQ(reopened.GetString("chip"), "200");
    EXPECT_EQ(reopened.GetString("big").size(), 20000u);
}

// What a writer child and the checking parent share.
struct KillShared {
    std::atomic<int> inSave;
    std::atomic<int> committed;  // last generation whose Save() returned true
};

// Enough keys that one flush spans several database pages.
constexpr int kKeysPerGeneration = 40;

std::string KeyValue(int g, int k) { return "value " + std::to_string(g) + std::string(size_t(k) * 12 + 100, '.'); }

// One generation: every key says g, an odd generation also has "odd".
void WriteGeneration(PrefsStore& store, int g) {
    store.SetInt("gen", g);
    for (int k = 0; k < kKeysPerGeneration; ++k) store.SetString("k" + std::to_string(k), KeyValue(g, k));
    store.SetFloat("half", float(g) / 2.0f);
    if (g % 2)
        store.SetInt("odd", g);
    else
        store.DeleteKey("odd");
}

// A VFS over the default one that kills the process just before its n-th change to a
// file (write, sync, truncate, delete): every step of a flush can be the last one.
namespace killpoint {
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
long opsDone = 0;
long killAt = 0;

void Step() {
    if (++opsDone == killAt) kill(getpid(), SIGKILL);
}

struct File {
    sqlite3_file base;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* F(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

int Close(sqlite3_file* f) { return F(f)->inner()->pMethods->xClose(F(f)->inner()); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return F(f)->inner()->pMethods->xRead(F(f)->inner(), p, n, o);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    Step();
    return F(f)->inner()->pMethods->xWrite(F(f)->inner(), p, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Step();
    return F(f)->inner()->pMethods->xTruncate(F(f)->inner(), size);
}
int Sync(sqlite3_file* f, int flags) {
    Step();
    return F(f)->inner()->pMethods->xSync(F(f)->inner(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return F(f)->inner()->pMethods->xFileSize(F(f)->inner(), size); }
int Lock(sqlite3_file* f, int level) { return F(f)->inner()->pMethods->xLock(F(f)->inner(), level); }
int Unlock(sqlite3_file* f, int level) { return F(f)->inner()->pMethods->xUnlock(F(f)->inner(), level); }
int CheckReserved(sqlite3_file* f, int* out) { return F(f)->inner()->pMethods->xCheckReservedLock(F(f)->inner(), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
    return F(f)->inner()->pMethods->xFileControl(F(f)->inner(), op, arg);
}
int SectorSize(sqlite3_file* f) { return F(f)->inner()->pMethods->xSectorSize(F(f)->inner()); }
int DeviceCharacteristics(sqlite3_file* f) { return F(f)->inner()->pMethods->xDeviceCharacteristics(F(f)->inner()); }

const sqlite3_io_methods methods = {1,
                                    Close,
                                    Read,
                                    Write,
                                    Truncate,
                                    Sync,
                                    FileSize,
                                    Lock,
                                    Unlock,
                                    CheckReserved,
                                    FileControl,
                                    SectorSize,
                                    DeviceCharacteristics,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    const int rc = real->xOpen(real, name, F(f)->inner(), flags, outFlags);
    f->pMethods = rc == SQLITE_OK ? &methods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    Step();
    return real->xDelete(real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return real->xFullPathname(real, name, n, out); }

void Register(long killAtStep) {
    killAt = killAtStep;
    opsDone = 0;
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.iVersion = 1;
    vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
    vfs.zName = "killpoint";
    vfs.pNext = nullptr;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    sqlite3_vfs_register(&vfs, 0);
}
}  // namespace killpoint

void DieNow(int) { kill(getpid(), SIGKILL); }

// Writes generation after generation until killed: by a timer after `afterMicros`, or
// (when `atStep` > 0) just before its atStep-th file change.
[[noreturn]] void WriterChild(const std::string& path, KillShared* shared, long afterMicros, long atStep) {
    Log::SetQuiet(true);
    SqlitePrefsStore::Options options;
    if (atStep > 0) {
        killpoint::Register(atStep);
        options.vfs = "killpoint";
    } else {
        signal(SIGALRM, DieNow);
        itimerval timer{};
        timer.it_value.tv_sec = afterMicros / 1000000;
        timer.it_value.tv_usec = afterMicros % 1000000;
        setitimer(ITIMER_REAL, &timer, nullptr);
    }
    SqlitePrefsStore store(path, options);
    int g = store.GetInt("gen", 0);
    for (int i = 0; i < 100000; ++i) {
        WriteGeneration(store, ++g);
        shared->inSave.store(1);
        if (store.Save()) shared->committed.store(g);
        shared->inSave.store(0);
    }
    _exit(3);
}

// Runs killed writers again and again; every reopen must show one whole generation: the
// last committed one, or the one being written when the kill came.
void RunKilledWriters(int rounds, const std::function<void(Random&, long&, long&)>& pickKill) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    void* mem = mmap(nullptr, sizeof(KillShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* shared = new (mem) KillShared{};

    Random rng(20240501);
    int midFlushKills = 0;
    int previous = 0;  // generation found after the previous round
    for (int round = 0; round < rounds; ++round) {
        shared->inSave.store(0);
        shared->committed.store(-1);
        long afterMicros = 0, atStep = 0;
        pickKill(rng, afterMicros, atStep);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) WriterChild(path, shared, afterMicros, atStep);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        const bool wasSaving = shared->inSave.load() == 1;
        midFlushKills += wasSaving;
        const int committed = shared->committed.load();

        SqlitePrefsStore store(path);
        ASSERT_TRUE(store.onDisk());
        ASSERT_FALSE(store.movedAside()) << "round " << round;
        const int g = store.GetInt("gen", 0);
        const int base = committed >= 0 ? committed : previous;
        ASSERT_TRUE(g == base || (wasSaving && g == base + 1))
            << "round " << round << ": found " << g << ", committed " << committed << ", before " << previous;
        previous = g;
        for (int k = 0; k < kKeysPerGeneration; ++k)
            ASSERT_EQ(store.GetString("k" + std::to_string(k)), g == 0 ? "" : KeyValue(g, k))
                << "round " << round << " key " << k;
        ASSERT_FLOAT_EQ(store.GetFloat("half", 0), float(g) / 2.0f);
        ASSERT_EQ(store.HasKey("odd"), g % 2 == 1);
        ASSERT_EQ(store.GetInt("odd", 0), g % 2 ? g : 0);
    }
    munmap(mem, sizeof(KillShared));
    // The point is kills inside a flush; make sure they happened.
    EXPECT_GT(midFlushKills, rounds / 4);
    std::cout << "[ info ] " << midFlushKills << " of " << rounds << " kills came during a flush\n";
}

TEST(SqliteStore, KilledAtRandomMomentsReopensWithAllOldOrAllNewValues) {
    RunKilledWriters(60, [](Random& rng, long& afterMicros, long&) { afterMicros = rng.RangeInclusive(300, 25000); });
}

// The same at every step a flush takes on disk: a kill before the n-th file change, n
// drawn over the first few flushes.
TEST(SqliteStore, KilledBeforeAnyFileChangeReopensWithAllOldOrAllNewValues) {
    RunKilledWriters(150, [](Random& rng, long&, long& atStep) { atStep = rng.RangeInclusive(1, 60); });
}

}  // namespace
}  // namespace spades

namespace spades {
namespace {

// Another program's connection to the same file, holding a lock for as long as it lives.
class ForeignLock {
public:
    ForeignLock(const std::string& path, const char* begin) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db_, begin, nullptr, nullptr, nullptr);
        // An exclusive lock is only taken for real once the transaction writes.
        if (std::string(begin) == "BEGIN EXCLUSIVE")
            sqlite3_exec(db_, "INSERT OR REPLACE INTO prefs VALUES ('foreign', 0, 1)", nullptr, nullptr, nullptr);
    }
    void Release() {
        if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    ~ForeignLock() { Release(); }
    int rc = SQLITE_OK;

private:
    sqlite3* db_ = nullptr;
};

std::string MakeStoreWithChip(const TempDir& dir, const std::string& chip) {
    const std::string path = dir.File("prefs.db");
    SqlitePrefsStore store(path);
    store.SetString("chip", chip);
    store.SetInt("partnerGamePlay", 20);
    EXPECT_TRUE(store.Save());
    return path;
}

// A lock held for half a second at launch: the open waits it out and reads the real
// profile instead of starting a fresh one in memory.
TEST(StoreLocks, OpenWaitsOutAShortForeignLock) {
    TempDir dir;
    const std::string path = MakeStoreWithChip(dir, "94000");
    auto lock = std::make_unique<ForeignLock>(path, "BEGIN EXCLUSIVE");
    ASSERT_EQ(lock->rc, SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        lock->Release();
    });
    SqlitePrefsStore store(path);
    release.join();
    EXPECT_TRUE(store.onDisk());
    EXPECT_FALSE(store.lockedOut());
    EXPECT_EQ(store.GetString("chip"), "94000");
    EXPECT_EQ(store.GetInt("partnerGamePlay"), 20);
    store.SetString("chip", "95000");
    EXPECT_TRUE(store.Save());
}

// A lock that outlasts the wait: nothing is read, the store says so, and the file is
// left as it was (the launch refuses rather than showing a fresh profile).
TEST(StoreLocks, LockOutlastingTheWaitIsReportedNotReplacedByAFreshProfile) {
    TempDir dir;
    const std::string path = MakeStoreWithChip(dir, "94000");
    {
        ForeignLock lock(path, "BEGIN EXCLUSIVE");
        Log::StartCapture();
        SqlitePrefsStore store(path, {.vfs = {}, .openWaitMs = 50});
        const std::string log = Log::StopCapture();
        EXPECT_TRUE(store.lockedOut());
        EXPECT_FALSE(store.HasKey("chip"));
        EXPECT_FALSE(store.movedAside());
        EXPECT_NE(log.find("held locked by another program"), std::string::npos) << log;
        store.SetString("chip", "50000");
        EXPECT_FALSE(store.Save());
    }
    SqlitePrefsStore after(path);
    EXPECT_EQ(after.GetString("chip"), "94000");
}

// A save that meets a write lock returns at once with its values kept; the player is told
// once, the next save after the lock writes them, and the player is told that too.
TEST(StoreLocks, SaveMeetingALockKeepsItsValuesAndTheNextSaveWritesThem) {
    for (const char* begin : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(begin);
        TempDir dir;
        const std::string path = MakeStoreWithChip(dir, "1000");
        SqlitePrefsStore store(path);
        std::vector<bool> told;
        store.onSaveState = [&](bool saving) { told.push_back(saving); };
        Log::StartCapture();
        {
            ForeignLock lock(path, begin);
            ASSERT_EQ(lock.rc, SQLITE_OK);
            store.SetString("chip", "2000");
            EXPECT_FALSE(store.Save());
            store.SetInt("partnerGamePlay", 21);
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(store.pendingCount(), 2u);
        }
        EXPECT_TRUE(store.Save());
        Log::StopCapture();
        EXPECT_EQ(told, (std::vector<bool>{false, true}));
        SqlitePrefsStore reopened(path);
        EXPECT_EQ(reopened.GetString("chip"), "2000");
        EXPECT_EQ(reopened.GetInt("partnerGamePlay"), 21);
    }
}

// The last save of a run met a lock that goes away soon: closing the store tries again,
// waiting, so the run's progress still reaches disk.
TEST(StoreLocks, FailedLastSaveIsWrittenWhenTheStoreCloses) {
    TempDir dir;
    const std::string path = MakeStoreWithChip(dir, "1000");
    auto lock = std::make_unique<ForeignLock>(path, "BEGIN IMMEDIATE");
    {
        SqlitePrefsStore store(path);
        store.SetString("chip", "3000");
        Log::StartCapture();
        EXPECT_FALSE(store.Save());
        Log::StopCapture();
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock->Release();
        });
        release.detach();
    }
    SqlitePrefsStore reopened(path);
    EXPECT_EQ(reopened.GetString("chip"), "3000");
}

TEST(StoreFiles, FifoOrFolderUnderTheStoresNameIsNeverOpened) {
    TempDir dir;
    const std::string fifo = dir.File("prefs.db");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Log::StartCapture();
    SqlitePrefsStore store(fifo);  // would block forever in open(2) if it were opened
    const std::string log = Log::StopCapture();
    EXPECT_FALSE(store.onDisk());
    EXPECT_FALSE(store.movedAside());
    EXPECT_NE(log.find("not a regular file"), std::string::npos) << log;
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    const std::string folder = dir.File("folder.db");
    fs::create_directory(folder);
    Log::StartCapture();
    SqlitePrefsStore second(folder);
    Log::StopCapture();
    EXPECT_FALSE(second.onDisk());
    EXPECT_TRUE(fs::is_directory(folder));
}

// A file whose schema runs its own SQL on our reads or writes: a view under our table's
// name that never ends, a trigger that never ends on our insert. Neither may hang the
// launch; the first file is set aside (its rows are not ours), the second kept (they are).
TEST(StoreFiles, SchemaThatRunsItsOwnSqlNeverHangsTheOpen) {
    constexpr const char* kForever = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ";
    struct Case {
        const char* name;
        std::string schema;
        bool setAside;
    };
    const Case cases[] = {
        {"endless view",
         std::string("CREATE VIEW prefs AS ") + kForever + "SELECT 'k' AS key, 0 AS type, x AS value FROM c", true},
        {"endless view, other case", std::string("CREATE VIEW PREFS AS ") + kForever + "SELECT x AS key FROM c", true},
        {"endless trigger",
         std::string("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                     "INSERT INTO prefs VALUES ('chip', 0, 94000);"
                     "CREATE TABLE sink (x); CREATE TRIGGER t AFTER INSERT ON prefs BEGIN "
                     "INSERT INTO sink ") +
             kForever + "SELECT x FROM c; END",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            sqlite3_close(db);
        }
        const std::string bytes = ReadAll(path);
        Log::StartCapture();
        {
            SqlitePrefsStore store(path);
            EXPECT_TRUE(store.onDisk());
            EXPECT_EQ(bool(store.movedAside()), c.setAside);
            if (store.movedAside()) {
                EXPECT_EQ(ReadAll(*store.movedAside()), bytes);
            } else {
                EXPECT_EQ(store.GetInt("chip"), 94000);
            }
            store.SetInt("sound", 1);
            EXPECT_TRUE(store.Save());  // the trigger would never let this end
        }
        const std::string log = Log::StopCapture();
        SqlitePrefsStore again(path);
        EXPECT_FALSE(again.movedAside());
        EXPECT_EQ(again.GetInt("sound"), 1);
        if (c.setAside) {
            EXPECT_NE(log.find("not a plain table"), std::string::npos) << log;
        }
    }
}

// Garbled pages among the rows: the file is set aside and every row that still reads
// (before, between and after the bad pages) is in the new store, with its value.
TEST(StoreRecovery, RowsThatStillReadAreCopiedIntoTheNewStore) {
    for (const int badPages : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(badPages) + " bad page(s)");
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        std::map<std::string, std::string> written;
        {
            SqlitePrefsStore store(path);
            store.SetString("chip", "94000");
            written["chip"] = "94000";
            for (int i = 0; i < 600; ++i) {
                const std::string key = "key" + std::to_string(i);
                written[key] = std::string(60, char('a' + i % 26));
                store.SetString(key, written[key]);
            }
            store.SetString("zeta", "last");
            written["zeta"] = "last";
            ASSERT_TRUE(store.Save());
        }
        std::string bytes = ReadAll(path);
        const size_t pages = bytes.size() / 4096;
        ASSERT_GE(pages, 16u);
        // Leaf pages of the table (b-tree page type 13), spread over the file. A garbled
        // interior page would cut off every row below it, which no reader gets back.
        std::vector<size_t> leaves;
        for (size_t p = 1; p < pages; ++p)
            if (bytes[p * 4096] == 13) leaves.push_back(p);
        ASSERT_GE(leaves.size(), 8u);
        for (int k = 1; k <= badPages; ++k) {
            const size_t bad = leaves[leaves.size() * size_t(k) / size_t(badPages + 1)];
            for (size_t i = bad * 4096; i < (bad + 1) * 4096; ++i) bytes[i] = char(0xA5);
        }
        WriteAll(path, bytes);

        Log::StartCapture();
        SqlitePrefsStore store(path);
        const std::string log = Log::StopCapture();
        ASSERT_TRUE(store.movedAside());
        EXPECT_EQ(ReadAll(*store.movedAside()), bytes);  // the damaged file itself is kept
        EXPECT_TRUE(store.onDisk());
        size_t found = 0;
        for (const auto& [key, value] : written) {
            if (!store.HasKey(key)) continue;
            ++found;
            EXPECT_EQ(store.GetString(key), value) << key;
        }
        EXPECT_EQ(found, store.recoveredCount());
        // Each bad leaf holds some 50 rows; everything else comes back.
        EXPECT_GE(found, written.size() - size_t(badPages) * 60) << found << " of " << written.size();
        EXPECT_LT(found, written.size());  // the garbled pages really held rows
        EXPECT_NE(log.find(std::to_string(found) + " value(s) that still read"), std::string::npos) << log;
        // The recovered rows are on disk, not only in memory.
        SqlitePrefsStore reopened(path);
        EXPECT_FALSE(reopened.movedAside());
        EXPECT_EQ(reopened.recoveredCount(), 0u);
        for (const auto& [key, value] : written) {
            if (store.HasKey(key)) {
                EXPECT_EQ(reopened.GetString(key), value) << key;
            }
        }
    }
}

// Rows another tool wrote with a value of another kind than their type column are read as
// the value they hold instead of reading as absent (and being overwritten by a default).
TEST(StoreFiles, RowsWhoseValueDisagreesWithTheirTypeReadAsTheValueHeld) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        SqlitePrefsStore store(path);
        store.SetInt("made", 1);
        ASSERT_TRUE(store.Save());
    }
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "INSERT INTO prefs VALUES ('chip', 2, 94000), ('wide', 0, 1099511627776), ('text', 0, 'abc'), "
                     "('whole', 1, 7), ('realint', 0, 12.0), ('blob', 2, x'414243'), ('none', 0, NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    Log::StartCapture();
    SqlitePrefsStore store(path);
    Log::StopCapture();
    EXPECT_EQ(store.GetValue("chip"), std::optional<PrefValue>(int32_t(94000)));
    EXPECT_EQ(store.GetValue("wide"), std::optional<PrefValue>(std::string("1099511627776")));
    EXPECT_EQ(store.GetValue("text"), std::optional<PrefValue>(std::string("abc")));
    EXPECT_EQ(store.GetValue("whole"), std::optional<PrefValue>(7.0f));
    EXPECT_EQ(store.GetValue("realint"), std::optional<PrefValue>(int32_t(12)));
    EXPECT_EQ(store.GetValue("blob"), std::optional<PrefValue>(std::string("ABC")));
    EXPECT_FALSE(store.HasKey("none"));
    EXPECT_EQ(store.GetInt("made"), 1);
}

DesktopScreens Screens(PlatformScreens& s) { return {s.dialog, s.gameServices, s.toast, s.store}; }

// The player hears of it, not only the log: a save that meets a lock, the first save that
// works again, and a damaged store that was replaced (with how much was recovered).
TEST(StoreNotices, PlayerIsToldWhenProgressCannotBeSavedAndWhenTheStoreWasRepaired) {
    TempDir dir;
    Engine engine;
    {
        PlatformScreens screens(engine.PersistentLayer());
        DesktopPlatform desktop(engine, LaunchOptions{dir.path(), {}}, Screens(screens));
        auto* toast = dynamic_cast<NodeToast*>(desktop.platform().toast);
        ASSERT_NE(toast, nullptr);
        desktop.prefs().SetString("chip", "94000");
        ASSERT_TRUE(desktop.prefs().Save());
        EXPECT_FALSE(toast->IsShowing());
        {
            ForeignLock lock(desktop.prefs().path(), "BEGIN IMMEDIATE");
            desktop.prefs().SetString("chip", "95000");
            Log::StartCapture();
            EXPECT_FALSE(desktop.prefs().Save());
            Log::StopCapture();
            engine.RunFor(NodeToast::kFadeIn);
            EXPECT_EQ(toast->CurrentText(), DesktopPlatform::kCannotSaveText);
        }
        Log::StartCapture();
        EXPECT_TRUE(desktop.prefs().Save());
        Log::StopCapture();
        engine.RunFor(NodeToast::kFadeIn);
        EXPECT_EQ(toast->CurrentText(), DesktopPlatform::kSavingAgainText);
    }
    WriteAll(dir.File("prefs.db"),
             "not a store, but long enough to be read as one......................................");
    Log::StartCapture();
    PlatformScreens screens(engine.PersistentLayer());
    DesktopPlatform desktop(engine, LaunchOptions{dir.path(), {}}, Screens(screens));
    Log::StopCapture();
    auto* dialogs = dynamic_cast<NodeInfoDialog*>(desktop.platform().dialog);
    ASSERT_NE(dialogs, nullptr);
    engine.RunFor(NodeInfoDialog::kOpenTime + 0.05);
    ASSERT_EQ(dialogs->Open().size(), 1u);
    Node& dialog = *dialogs->Open()[0];
    EXPECT_EQ(dialog.FindAs<Text>("panel/title")->text, DesktopPlatform::kRepairedTitle);
    EXPECT_NE(dialog.FindAs<Text>("panel/message")->text.find("prefs.db.corrupt-1"), std::string::npos);
}

}  // namespace
}  // namespace spades

namespace spades {
namespace {

// A lock held through the close: the run's unsaved values go to a file beside the store, and
// the next launch merges them (deletions too), says so in the log and removes the file.
TEST(StoreLocks, LockHeldThroughTheCloseKeepsTheValuesForTheNextLaunch) {
    TempDir dir;
    const std::string path = MakeStoreWithChip(dir, "1000");
    {
        ForeignLock lock(path, "BEGIN IMMEDIATE");
        ASSERT_EQ(lock.rc, SQLITE_OK);
        Log::StartCapture();
        {
            SqlitePrefsStore store(path, {.vfs = {}, .openWaitMs = 50, .closeWaitMs = 50});
            store.SetString("chip", "4200");
            store.DeleteKey("partnerGamePlay");
            store.SetFloat("volume", 0.5f);
            EXPECT_FALSE(store.Save());
        }
        const std::string log = Log::StopCapture();
        EXPECT_NE(log.find("stayed locked through the close"), std::string::npos) << log;
    }
    ASSERT_TRUE(fs::exists(path + SqlitePrefsStore::kUnsavedSuffix));
    Log::StartCapture();
    {
        SqlitePrefsStore next(path);
        EXPECT_EQ(next.GetString("chip"), "4200");
        EXPECT_FALSE(next.HasKey("partnerGamePlay"));
        EXPECT_FLOAT_EQ(next.GetFloat("volume"), 0.5f);
    }
    const std::string log = Log::StopCapture();
    EXPECT_NE(log.find("merged 3 value(s) left unsaved by the last run"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(path + SqlitePrefsStore::kUnsavedSuffix));
    SqlitePrefsStore reopened(path);
    EXPECT_EQ(reopened.GetString("chip"), "4200");
    EXPECT_FALSE(reopened.HasKey("partnerGamePlay"));
}

// A fallback file that is not one is kept aside, never merged half-read; the store opens as it is.
TEST(StoreLocks, UnreadableFallbackFileIsKeptAside) {
    TempDir dir;
    const std::string path = MakeStoreWithChip(dir, "1000");
    for (const char* text : {"{\"values\": [1]}", "not json", "{\"values\": {}}"}) {
        SCOPED_TRACE(text);
        std::ofstream(path + SqlitePrefsStore::kUnsavedSuffix) << text;
        Log::StartCapture();
        SqlitePrefsStore store(path);
        const std::string log = Log::StopCapture();
        EXPECT_EQ(store.GetString("chip"), "1000");
        EXPECT_NE(log.find("cannot be read"), std::string::npos) << log;
        EXPECT_TRUE(fs::exists(path + SqlitePrefsStore::kUnsavedSuffix + ".unreadable"));
        fs::remove(path + SqlitePrefsStore::kUnsavedSuffix + ".unreadable");
    }
}

}  // namespace
}  // namespace spades
