/*
 * Runs the desktop platform services against the real host: child processes, signals, file
 * permissions, locks and environment variables. Tests that need files work in their own TempDir,
 * and sinks or locks sit in inner scopes where their destruction has to come before the next
 * check. Refusals and failures are checked through the return value and often through log text
 * caught between Log::StartCapture and Log::StopCapture. Reachability and event times come from a
 * clock the test hands in, so nothing has to wait. The log capture, PATH, the signal handlers and
 * the quit flag belong to the whole process, so these tests must not run side by side in threads.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "app/platform/Analytics.h"
#include "app/platform/Device.h"
#include "app/platform/Folders.h"
#include "app/platform/OpenAddress.h"
#include "app/platform/PictureSources.h"
#include "app/platform/QuitSignals.h"
#include "app/platform/Settings.h"
#include "core/Log.h"

namespace spades {
namespace {

TEST(OpenAddress, OnlyWebAndMailAddressesAreAccepted) {
    struct Case {
        const char* address;
        bool ok;
    };
    // The scheme is matched without regard to case, and a scheme alone is not enough: an empty
    // host or an empty mail recipient is refused. A line break refuses an otherwise good address,
    // and "--help" stands for text that an opener would take as an option.
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.cardhaven.spades", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"mailto:support@cardhaven.example?subject=Cardhaven%20Feedback&body=My%20Feedback", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"/usr/bin/xterm", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"http:///path", false},
        {"mailto:", false},
        {"https://example.com/\nsecond line", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOpenableAddress(c.address), c.ok) << c.address;
}

TEST(OpenAddress, RefusedAddressStartsNothing) {
    // This command exists on the host, so the refusal below has to come from the address and not
    // from a missing opener.
    DesktopOpener opener("true");
    Log::StartCapture();
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_NE(Log::StopCapture().find("Refused"), std::string::npos);
    EXPECT_EQ(opener.running(), 0u);
}

TEST(OpenAddress, MissingOpenerIsReported) {
    // The address used here is acceptable, so only the missing command can make Open fail, and the
    // log has to name that command.
    DesktopOpener opener("spades-no-such-opener");
    Log::StartCapture();
    EXPECT_FALSE(opener.Open("https://example.com"));
    EXPECT_NE(Log::StopCapture().find("spades-no-such-opener"), std::string::npos);
}

TEST(OpenAddress, OpenerGetsTheAddressAsOneArgument) {
    test::TempDir dir;
    // A stand-in opener that records its arguments: shell characters must arrive untouched.
    const std::string script = dir.File("opener");
    // The script writes its argument count and first argument to a file named after itself. The
    // stream is a temporary that closes at the end of this statement; a script still open for
    // writing could not be executed.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    DesktopOpener opener(script);
    // A shell would split this at the semicolon and the ampersand and run the touch. The count of
    // 1, the unchanged text and the absent "pwned" file together show that no shell saw it.
    const std::string odd = "https://x.example/a;b$(touch pwned)&c='d'";
    ASSERT_TRUE(IsOpenableAddress(odd));
    EXPECT_TRUE(opener.Open(odd));
    while (opener.running()) opener.Reap();
    // The script writes its record while it runs, so the file may be read only after the loop
    // above has seen the child end.
    std::ifstream in(script + ".args");
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, odd);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Device, ReachabilitySettingAndCachedProbe) {
    Settings settings;
    ManualClock clock;
    HostDevice device(settings, clock);
    int probes = 0;
    bool up = true;
    // Replaces the real network check. The counter and the answer are captured by reference, so
    // the test can change the answer and see whether a call probed or used the cache.
    device.probe = [&] {
        ++probes;
        return up;
    };

    EXPECT_TRUE(device.InternetReachable());
    up = false;
    // One microsecond short of the limit the old answer still holds; the further step of 1 below
    // makes its age exactly the limit, and that already counts as expired.
    clock.Advance(HostDevice::kProbeCacheMicros - 1);
    EXPECT_TRUE(device.InternetReachable());  // still the cached answer
    EXPECT_EQ(probes, 1);
    clock.Advance(1);
    EXPECT_FALSE(device.InternetReachable());
    EXPECT_EQ(probes, 2);

    // The setting wins over the probe: the network still reads as down here, yet the answer is yes
    // and the probe count stays at 2.
    settings.Set("networkReachability", "on");
    EXPECT_TRUE(device.InternetReachable());
    settings.Set("networkReachability", "off");
    up = true;
    // Lets the cached answer expire while the probe would say yes, so a "no" with the count still
    // at 2 proves that "off" never asks the probe.
    clock.Advance(HostDevice::kProbeCacheMicros);
    EXPECT_FALSE(device.InternetReachable());
    EXPECT_EQ(probes, 2);
}

TEST(Device, FactsComeFromHostAndSettings) {
    Settings settings;
    settings.ApplyOverride("version=1.7");
    ManualClock clock;
    HostDevice device(settings, clock);
    char host[256] = {};
    // The last byte stays zero because gethostname need not terminate a name it had to cut.
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(device.DeviceName(), std::string(host));
    EXPECT_EQ(device.VersionText(), "1.7");
    EXPECT_EQ(device.ApplicationIdentifier(), "com.cardhaven.spades");
}

TEST(Analytics, EventsAreJsonLines) {
    test::TempDir dir;
    const std::string path = dir.File("analytics.jsonl");
    {
        // The sink is destroyed at the end of this scope, before the file is read back. The final
        // 7 is milliseconds and must come out padded, as ".007".
        JsonLinesAnalytics sink(path, JsonLinesAnalytics::kRotateBytes,
                                [] { return LocalDateTime{2024, 5, 1, 18, 4, 5, 7}; });
        sink.LogEvent("fresh_installs", {{"user_open", "Yes"}, {"scr_game_fresh", "No"}});
        sink.SetUserProperty("level", "3");
    }
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto first = nlohmann::json::parse(line);
    EXPECT_EQ(first["event"], "fresh_installs");
    EXPECT_EQ(first["params"]["user_open"], "Yes");
    EXPECT_EQ(first["params"]["scr_game_fresh"], "No");
    EXPECT_EQ(first["time"], "2024-05-01T18:04:05.007");  // the clock it was given
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line)["property"], "level");
    EXPECT_FALSE(std::getline(in, line));
}

TEST(Analytics, TheLogRotatesOnceAndKeepsOneOlderFile) {
    test::TempDir dir;
    const std::string path = dir.File("analytics.jsonl");
    auto lines = [](const std::string& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        // A line that is not valid JSON throws here and fails the test, so a line cut in half by a
        // rotation cannot pass unnoticed.
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l)["event"]);
        return out;
    };
    int64_t line = 0;  // every line here has the same length
    {
        JsonLinesAnalytics probe(dir.File("probe.jsonl"));
        probe.LogEvent("a", nlohmann::json::object());
        // The probe sink is still open, so this size is right only if LogEvent has written its
        // line out before returning.
        line = int64_t(std::filesystem::file_size(dir.File("probe.jsonl")));
    }
    const int64_t limit = 2 * line;
    {
        JsonLinesAnalytics sink(path, limit);
        // With room for two lines, a and b fill the file. Writing c moves them to ".1", and
        // writing e moves c and d there over the older pair. Rotation comes before the line that
        // would not fit, so f leaves a full file and not an empty one.
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) sink.LogEvent(name, nlohmann::json::object());
    }
    // Two lines per file; the oldest pair is gone.
    EXPECT_EQ(lines(path + ".1"), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(lines(path), (std::vector<std::string>{"e", "f"}));
    {
        // The file already holds e and f, exactly the limit. A sink that counted from zero would
        // append g to them instead of rotating first.
        JsonLinesAnalytics reopened(path, limit);  // a later run counts what is there
        reopened.LogEvent("g", nlohmann::json::object());
    }
    EXPECT_EQ(lines(path), (std::vector<std::string>{"g"}));
    EXPECT_EQ(lines(path + ".1"), (std::vector<std::string>{"e", "f"}));
}

TEST(Analytics, NothingIsWrittenWhileCollectionIsOff) {
    test::TempDir dir;
    const std::string path = dir.File("analytics.jsonl");
    {
        JsonLinesAnalytics sink(path);
        sink.SetCollectionEnabled(false);
        sink.LogEvent("dropped", nlohmann::json::object());
        sink.SetCollectionEnabled(true);
        sink.SetUserId("u1");
        sink.LogEvent("kept", nlohmann::json::object());
    }
    std::ifstream in(path);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The searches below expect compact JSON, with no space after the colon.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("dropped"), std::string::npos);
    EXPECT_NE(all.find(R"("event":"kept")"), std::string::npos);
    EXPECT_NE(all.find(R"("user":"u1")"), std::string::npos);
}

TEST(Analytics, UnwritableLogIsReportedOnce) {
    test::TempDir dir;
    JsonLinesAnalytics sink(dir.File("missing-folder/analytics.jsonl"));
    Log::StartCapture();
    sink.LogEvent("a", nlohmann::json::object());
    sink.LogEvent("b", nlohmann::json::object());
    const std::string log = Log::StopCapture();
    // Equal first and last positions mean at most one error, but they are also equal when there is
    // none, so the next check is needed too.
    EXPECT_EQ(log.find("[error]"), log.rfind("[error]"));
    EXPECT_NE(log.find("[error]"), std::string::npos);
}

}  // namespace
}  // namespace spades

namespace spades {
namespace {

TEST(QuitSignals, InterruptTerminateHangupAndQuitAskToQuit) {
    InstallQuitSignals();
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // The flag is cleared each round, or the previous signal's request would satisfy the check
        // for this one.
        ClearQuitRequest();
        EXPECT_FALSE(QuitRequested());
        // The handler has run by the time raise returns, so the flag can be checked at once.
        // Without the handlers, the default action of each of these signals would end the test
        // process.
        raise(sig);
        EXPECT_TRUE(QuitRequested()) << sig;
    }
    RemoveQuitSignals();
    ClearQuitRequest();
}

TEST(DataFolder, OnlyAFolderThatCanHoldTheStoreIsAccepted) {
    test::TempDir dir;
    std::ofstream(dir.File("plain")) << "x";
    // An empty text means the folder is accepted; otherwise the text says what is wrong. Missing
    // folders are created on the way, parents included.
    EXPECT_EQ(CheckDataFolder(dir.path()), "");
    EXPECT_EQ(CheckDataFolder(dir.File("new/nested")), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("new/nested")));
    EXPECT_NE(CheckDataFolder(dir.File("plain")).find("is not a folder"), std::string::npos);
    EXPECT_NE(CheckDataFolder("/dev/null").find("is not a folder"), std::string::npos);
    EXPECT_NE(CheckDataFolder(dir.File("plain/below")).find("cannot create"), std::string::npos);
    // Root may write regardless of the permission bits, so the locked folder would be accepted
    // there.
    if (geteuid() != 0) {
        std::filesystem::create_directory(dir.File("locked"));
        chmod(dir.File("locked").c_str(), 0500);
        EXPECT_NE(CheckDataFolder(dir.File("locked")).find("cannot write"), std::string::npos);
        chmod(dir.File("locked").c_str(), 0700);
    }
}

// Whatever sits where the temporary file would go (a link to another file, a stale
// leftover, a folder) is never written through; the target still gets the new bytes.
TEST(DataFolder, AnAtomicWriteNeverFollowsWhatSitsBesideTheTarget) {
    test::TempDir dir;
    const std::string target = dir.File("save.bin"), other = dir.File("other.txt");
    std::ofstream(other) << "keep me";
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::filesystem::create_symlink(other, target + ".part");
    ASSERT_TRUE(WriteFileAtomically(target, std::string_view("new bytes"), false));
    EXPECT_EQ(read(other), "keep me");
    EXPECT_EQ(read(target), "new bytes");
    EXPECT_TRUE(std::filesystem::is_symlink(target + ".part"));
    std::filesystem::remove(target + ".part");
    // A folder cannot be opened for writing or replaced by a plain file, so the write has to find
    // another temporary name. It is also the third entry in the count below, beside the target and
    // other.txt.
    std::filesystem::create_directory(target + ".part");
    ASSERT_TRUE(WriteFileAtomically(target, std::string_view("again"), false));
    EXPECT_EQ(read(target), "again");
    // Only the target and what was placed beside it remain: no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

// A cache folder stays bounded: old files go first, then the oldest until the rest fit; the
// file just written stays whatever its size.
TEST(DataFolder, TrimmingKeepsTheNewestFilesWithinSizeAndAge) {
    test::TempDir dir;
    const auto now = std::filesystem::file_time_type::clock::now();
    const struct {
        const char* name;
        int bytes;
        int hoursOld;
        bool stays;
    } files[] = {
        {"ancient", 10, 24 * 40, false}, {"old", 400, 5, false},         {"middle", 400, 3, true},
        {"recent", 300, 1, true},        {"just-written", 900, 2, true},
    };
    for (const auto& f : files) {
        // The stream closes at the end of this statement, before the time is set; a later flush
        // would make the file look new again.
        std::ofstream(dir.File(f.name)) << std::string(size_t(f.bytes), 'x');
        std::filesystem::last_write_time(dir.File(f.name), now - std::chrono::hours(f.hoursOld));
    }
    std::filesystem::create_directory(dir.File("a-folder"));
    // The 40-day file goes by age. The other four hold 400 + 400 + 300 + 900 = 2000 bytes, over
    // the 1700 allowed, so the oldest, "old", goes too, and the remaining 1600 fit.
    TrimFolder(dir.path(), 1700, std::chrono::hours(24 * 30), "just-written");
    for (const auto& f : files) EXPECT_EQ(std::filesystem::exists(dir.File(f.name)), f.stays) << f.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a-folder")));
}

// One game per data folder: a second lock on it fails while the first is held, and the
// folder is free again once the holder is gone (a killed process lets go too: the lock
// belongs to its open file).
TEST(DataFolder, LockIsExclusiveAndFreedWithItsHolder) {
    test::TempDir dir;
    {
        DataFolderLock first(dir.path());
        ASSERT_TRUE(first.held()) << first.problem();
        // Both locks live in one process, so this works only with a lock tied to the open file;
        // one owned by the process would be granted twice.
        DataFolderLock second(dir.path());
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.heldElsewhere());
        EXPECT_EQ(second.problem(), "the game is already running with the data folder " + dir.path());
    }
    DataFolderLock again(dir.path());
    EXPECT_TRUE(again.held());
    // A lock file that is not a regular file is refused, not followed.
    test::TempDir other;
    ASSERT_EQ(symlink("/dev/null", other.File(DataFolderLock::kFileName).c_str()), 0);
    DataFolderLock odd(other.path());
    EXPECT_FALSE(odd.held());
    // No other game holds this folder, so the refusal must not be mistaken for one already
    // running.
    EXPECT_FALSE(odd.heldElsewhere());
}

}  // namespace
}  // namespace spades

namespace spades {
namespace {

// PATH pointed at a folder for one test, put back afterwards.
struct PathOverride {
    explicit PathOverride(const std::string& dir) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("PATH")) saved = old;
        setenv("PATH", dir.c_str(), 1);
    }
    ~PathOverride() { setenv("PATH", saved.c_str(), 1); }
    std::string saved;
};

// Runs one pick to its end and returns the answer, or nullopt when the player cancels. A separate
// flag marks the end because an empty answer is a valid one. A chooser must be on PATH, since the
// loop stops only once the callback has run.
std::optional<std::string> PickWith(DesktopGallery& gallery, const std::string& title) {
    bool done = false;
    std::optional<std::string> picked;
    EXPECT_TRUE(gallery.PickImage(title, [&](std::optional<std::string> p) {
        done = true;
        picked = std::move(p);
    }));
    while (!done) gallery.Poll();
    return picked;
}

TEST(Gallery, ChooserGetsItsArgumentsWithoutAShellAndItsAnswerIsThePath) {
    test::TempDir dir;
    const std::string script = dir.File("zenity");
    // Records its arguments; answers with a path holding shell characters, or cancels.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$2\" > \"$0.args\"\n"
                             "[ -e \"$0.cancel\" ] && exit 1\nprintf '%s\\n' '/home/a b/$(x);me.png'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Only the test's folder is searched from here on, so the script is found as "zenity" whatever
    // the host has installed. The script itself still runs because it names /bin/sh in full and
    // uses only commands built into the shell.
    PathOverride path(dir.path());
    DesktopGallery gallery;
    // The path comes back without the line break the script prints after it, and with its space,
    // "$(x)" and semicolon intact.
    EXPECT_EQ(PickWith(gallery, "Select Profile Image"), "/home/a b/$(x);me.png");
    std::ifstream in(script + ".args");
    std::string count, title;
    std::getline(in, count);
    std::getline(in, title);
    EXPECT_EQ(count, "3");  // --file-selection, the title, the filter
    EXPECT_EQ(title, "--title=Select Profile Image");

    // The marker file makes the script exit with 1 before printing, which has to read as a
    // cancelled pick. The same gallery is used again, so a finished pick must leave it ready for
    // another.
    std::ofstream(script + ".cancel") << "";
    EXPECT_EQ(PickWith(gallery, "Select Profile Image"), std::nullopt);
}

TEST(Gallery, NoChooserInstalledIsReported) {
    test::TempDir dir;
    // The folder is empty, so no chooser can be found even on a host that has one. PickImage must
    // then return false without calling back.
    PathOverride path(dir.path());
    DesktopGallery gallery;
    Log::StartCapture();
    EXPECT_FALSE(gallery.PickImage("x", [](std::optional<std::string>) { FAIL(); }));
    EXPECT_NE(Log::StopCapture().find("No file chooser"), std::string::npos);
    EXPECT_TRUE(DesktopGallery::ChooserArguments("other", "x").empty());
}

}  // namespace
}  // namespace spades
