#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "TempDir.h"
#include "app/platform/PrefsStore.h"
#include "app/platform/SqlitePrefsStore.h"
#include "core/Log.h"
#include "core/Random.h"
#include "support/Fakes.h"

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
    EXPECT_FALSE(store.HasKey("key1"));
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
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return F(f)->inner()->pMethods->xRead(F(f)->inner(), p, n, o); }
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
int FileControl(sqlite3_file* f, int op, void* arg) { return F(f)->inner()->pMethods->xFileControl(F(f)->inner(), op, arg); }
int SectorSize(sqlite3_file* f) { return F(f)->inner()->pMethods->xSectorSize(F(f)->inner()); }
int DeviceCharacteristics(sqlite3_file* f) { return F(f)->inner()->pMethods->xDeviceCharacteristics(F(f)->inner()); }

const sqlite3_io_methods methods = {1,    Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
                                    CheckReserved, FileControl, SectorSize, DeviceCharacteristics,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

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
