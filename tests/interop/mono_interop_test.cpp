// Our saved-game bytes read by Mono's BinaryFormatter with every field equal, and Mono's
// bytes read by us: the small C# program beside this file is compiled once per run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RecordsJson.h"
#include "core/SaveGame.h"

// Checks the save format by passing records through files to child processes and back. Cases()
// supplies the records, Spawn() runs each program and captures its exit code and output, and
// results are compared as parsed JSON, as SAVEDATA values or as raw bytes. The fixture compiles
// the C# reader before the first test, and the tests then share that program and one save file,
// which each step overwrites. Steps within one process must therefore run one after another.
extern char** environ;

namespace spades {
namespace {

// Passed to EncodeSaveData when the result has to match Mono's own output byte for byte, since the
// library name is part of the encoded bytes.
constexpr std::string_view kMonoLibrary = "gen, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct ProcessRun {
    // Stays -1 when the program could not be started or was ended by a signal, so a check against
    // 0 fails then too.
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, not an error, so callers check the exit code
// first.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test processes running at the same time out of each other's files. Callers
// append bare file names, so the trailing slash must stay.
std::string Dir() { return ::testing::TempDir() + "spades_interop_" + std::to_string(::getpid()) + "/"; }

// Runs a program found on PATH with an argument list (no shell); standard input from a file.
ProcessRun Spawn(std::vector<std::string> args, const std::string& input = "/dev/null") {
    // Output goes to files, not pipes, so the parent can simply wait: a child with much to print
    // never blocks on a full pipe. Dir() must already exist.
    const std::string out = Dir() + "stdout", err = Dir() + "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // These pointers lead into the strings of args, which is taken by value and so stays alive and
    // writable through the spawn. The null entry ends the list, as posix_spawnp requires.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ProcessRun r;
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid, when the child has finished writing.
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

// Lets text of any bytes travel as a plain ASCII argument: "Zoë" in UTF-8 becomes 5a6fc3ab.
std::string Hex(std::string_view s) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string h;
    // The unsigned type matters: byte c3 gives indexes 12 and 3, where a signed char would give a
    // negative one.
    for (unsigned char c : s) h += {digits[c >> 4], digits[c & 15]};
    return h;
}

class MonoInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::mkdir(Dir().c_str(), 0755);
        // The program is named gen so that its library name is the one the fixtures carry.
        compiled_ = Spawn({"mcs", "-nologo", "-out:" + Exe(), INTEROP_SOURCE});
    }
    static void TearDownTestSuite() {
        // rmdir removes only an empty directory, so a new file written to Dir() needs its name in
        // this list.
        for (const char* f : {"gen.exe", "stdout", "stderr", "save.bin", "save.json"}) std::remove((Dir() + f).c_str());
        ::rmdir(Dir().c_str());
    }
    void SetUp() override {
        // A failed build stops each test here with the compiler's own message, before mono is
        // asked to run a missing program.
        ASSERT_EQ(compiled_.code, 0) << "mcs (Debian package mono-mcs) could not build the reader: " << compiled_.err
                                     << compiled_.out;
    }
    static std::string Exe() { return Dir() + "gen.exe"; }
    static std::string File() { return Dir() + "save.bin"; }

    // Static because SetUpTestSuite fills it before any fixture object exists.
    static inline ProcessRun compiled_;
};

std::vector<SAVEDATA> Cases() {
    constexpr auto i32min = std::numeric_limits<int32_t>::min(), i32max = std::numeric_limits<int32_t>::max();
    constexpr auto i64min = std::numeric_limits<int64_t>::min(), i64max = std::numeric_limits<int64_t>::max();
    SAVEDATA played;
    played.myInfo = {12345, "Ann Lee", "7", 1234567, 5000000000};
    // Ten different values, so two swapped fields cannot compare equal.
    played.statistics = {120, 121, 122, 123, 124, 125, 126, 127, 128, 129};
    // Both ends of the 32-bit and 64-bit ranges, values on either side of one and two bytes, text
    // outside ASCII and an empty string.
    SAVEDATA extremes;
    extremes.myInfo = {i32min, "Zoë Ørsted 李雷 🂡", "", i64min, i64max};
    extremes.statistics = {i32max, i32min, -1, 0, 1, 127, 128, 65535, 65536, i32max};
    SAVEDATA shared;  // Mono writes the second use of one string as a reference
    shared.myInfo = {-1, "same", "same", 0, -1};
    SAVEDATA longText;
    // String lengths are stored seven bits to a byte: 300 needs two bytes, and the 30 + 20000
    // characters of the path, being over 16383, need three.
    longText.myInfo = {1, std::string(300, 'x'), "/home/ann/.local/share/spades/" + std::string(20000, 'p'), 2, 3};
    return {played, extremes, shared, longText, SAVEDATA{}};
}

// Serves both as the expected value and as the input of save-encode. Comparing parsed JSON leaves
// key order and spacing out of the result.
nlohmann::json Json(const SAVEDATA& d) {
    nlohmann::json j;
    j["myInfo"] = d.myInfo;
    j["statistics"] = d.statistics;
    return j;
}

TEST_F(MonoInterop, MonoReadsOurBytesWithEveryFieldEqual) {
    for (const SAVEDATA& d : Cases()) {
        for (std::string_view library : {kSaveGameLibrary, kMonoLibrary}) {
            const std::vector<uint8_t> bytes = EncodeSaveData(d, library);
            // The temporary stream closes at the end of this statement, so the bytes are on file
            // before mono opens it.
            std::ofstream(File(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            const ProcessRun r = Spawn({"mono", Exe(), "read", File()});
            ASSERT_EQ(r.code, 0) << d.myInfo.username << ": " << r.err;
            EXPECT_EQ(nlohmann::json::parse(r.out), Json(d)) << library;
        }
    }
}

// Mono writing d into File() in the given mode ("write", "write-untyped").
ProcessRun MonoWrites(const std::string& mode, const SAVEDATA& d, const std::string& exe, const std::string& file) {
    const Statistics& s = d.statistics;
    // The arguments are positional, so their order must agree with what the C# program expects;
    // the two strings go as hex.
    return Spawn({"mono", exe, mode, file, std::to_string(d.myInfo.userId), Hex(d.myInfo.username),
                  Hex(d.myInfo.profileUrl), std::to_string(d.myInfo.chip), std::to_string(d.myInfo.highestChip),
                  std::to_string(s.partnerGamePlay), std::to_string(s.partnerGameWon), std::to_string(s.partnerGameNil),
                  std::to_string(s.partnerGameBlindNil), std::to_string(s.partnerGameNilSuccess),
                  std::to_string(s.partnerGameBlindNilSuccess), std::to_string(s.soloGamePlay),
                  std::to_string(s.soloGameWon), std::to_string(s.soloGameNil), std::to_string(s.soloGameNilSuccess)});
}

// Class records without member types, as BinaryFormatter writes them with TypesWhenNeeded.
TEST_F(MonoInterop, WeReadMonosUntypedClassRecords) {
    for (const SAVEDATA& d : Cases()) {
        const ProcessRun r = MonoWrites("write-untyped", d, Exe(), File());
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string text = Slurp(File());
        const SaveDecodeResult decoded = DecodeSaveData(std::vector<uint8_t>(text.begin(), text.end()));
        // Stops the test before the empty result would be dereferenced below.
        ASSERT_TRUE(decoded.data) << d.myInfo.username << ": " << decoded.error;
        EXPECT_EQ(*decoded.data, d);
    }
}

TEST_F(MonoInterop, WeReadMonosBytesAndWriteTheSame) {
    for (const SAVEDATA& d : Cases()) {
        const ProcessRun r = MonoWrites("write", d, Exe(), File());
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string text = Slurp(File());
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        const SaveDecodeResult decoded = DecodeSaveData(bytes);
        ASSERT_TRUE(decoded.data) << d.myInfo.username << ": " << decoded.error;
        EXPECT_EQ(*decoded.data, d);
        // Distinct strings are laid out exactly as we write them; a shared one is a reference instead.
        if (d.myInfo.username != d.myInfo.profileUrl)
            EXPECT_EQ(bytes, EncodeSaveData(d, kMonoLibrary)) << d.myInfo.username;
        else
            EXPECT_LT(bytes.size(), EncodeSaveData(d, kMonoLibrary).size());
    }
}

TEST_F(MonoInterop, MonoReadsWhatSaveEncodeWrites) {
    for (const SAVEDATA& d : Cases()) {
        // Closed at the semicolon, before Spawn opens the same file as standard input.
        std::ofstream(Dir() + "save.json") << Json(d).dump();
        ProcessRun r = Spawn({SIM_PATH, "save-encode"}, Dir() + "save.json");
        ASSERT_EQ(r.code, 0) << r.err;
        // r.out holds binary data, zero bytes included, and must be saved before r is reused for
        // the mono run.
        std::ofstream(File(), std::ios::binary) << r.out;
        r = Spawn({"mono", Exe(), "read", File()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out), Json(d));
    }
}

// No expected values are written down here: the two readers have to agree on each stored file.
TEST_F(MonoInterop, MonoReadsTheFixturesAsWeDo) {
    for (const char* file : {"played_120.bin", "new_profile.bin", "mono_untyped.bin"}) {
        const std::string path = SPADES_SOURCE_DIR "/tests/fixtures/savegame/" + std::string(file);
        const ProcessRun r = Spawn({"mono", Exe(), "read", path});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string text = Slurp(path);
        const SaveDecodeResult ours = DecodeSaveData(std::vector<uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(ours.data) << ours.error;
        EXPECT_EQ(nlohmann::json::parse(r.out), Json(*ours.data)) << file;
    }
}

}  // namespace
}  // namespace spades
