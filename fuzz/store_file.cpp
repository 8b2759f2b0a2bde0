// The preferences store opening any bytes as its file. The contract: the open never fails
// hard; a file it cannot use is moved aside byte for byte (never destroyed), and a second
// open of what the first left reads the same values without moving anything again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/platform/SqlitePrefsStore.h"
#include "core/Log.h"

namespace {

namespace fs = std::filesystem;

void Require(bool ok) {
    if (!ok) std::abort();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of the run's own, removed when the run ends.
struct Scratch {
    Scratch() {
        // In memory where there is one: every input is a file written, synced and renamed.
        const char* base = std::getenv("TMPDIR");
        std::error_code ec;
        const std::string root = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : base && *base ? base : "/tmp";
        std::string pattern = root + "/spades-fuzz-store-XXXXXX";
        if (const char* made = mkdtemp(pattern.data())) path = made;
    }
    ~Scratch() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string path;
};

const std::string& Folder() {
    static const Scratch scratch;
    return scratch.path;
}

std::map<std::string, spades::PrefValue> Values(const spades::SqlitePrefsStore& store,
                                                const std::map<std::string, spades::PrefValue>& keysFrom) {
    std::map<std::string, spades::PrefValue> out;
    for (const auto& [key, value] : keysFrom) {
        (void)value;
        if (auto v = store.GetValue(key)) out[key] = *v;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (spades::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string path = Folder() + "/prefs.db";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove(entry.path(), ec);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary) << bytes;

    std::map<std::string, spades::PrefValue> first;
    {
        spades::SqlitePrefsStore store(path);
        if (store.movedAside()) Require(ReadAll(*store.movedAside()) == bytes);
        // The keys it holds, as far as a reader can list them: probe the ones a game uses.
        static const std::map<std::string, spades::PrefValue> probe = {
            {"chip", 0}, {"partnerGamePlay", 0}, {"version", 0}, {"username", 0}, {"wide", 0}, {"blob", 0}};
        first = Values(store, probe);
        if (!store.onDisk()) return 0;  // in memory only: nothing on disk to open again
    }
    spades::SqlitePrefsStore again(path);
    Require(!again.movedAside());
    Require(Values(again, first) == first);
    return 0;
}
