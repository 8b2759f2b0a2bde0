// Keeping a choice in the user's settings file, whatever the file holds: the choice is
// always kept and reads back, the other keys of a readable object survive, and a file that
// does not read is kept aside byte for byte.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/platform/Settings.h"
#include "core/Log.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of its own for one input, gone with it (libFuzzer ends without running exit handlers).
class Scratch {
public:
    Scratch() {
        // In memory where the system has it: every write is synced, which a disk makes slow.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        path_ = (base / "spades-fuzz-keep-XXXXXX").string();
        Require(mkdtemp(path_.data()) != nullptr);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (spades::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Scratch scratch;
    const std::string file = scratch.path() + "/settings.json", aside = file + ".corrupt-1";
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }

    spades::Settings layer;
    const bool readable = layer.LoadText(text, "fuzz input");
    spades::Settings settings;
    Require(settings.SetAndKeep(file, "robots", "expert"));
    spades::Settings after;
    Require(after.LoadFile(file, false));
    Require(after.GetString("robots") == "expert");
    if (readable) {
        Require(!std::filesystem::exists(aside));
        // Every other key the file held is still there with its value.
        for (const auto& [key, value] : layer.values().items())
            if (key != "robots") Require(after.values()[key] == value);
    } else {
        Require(Slurp(aside) == text);
    }
    return 0;
}
