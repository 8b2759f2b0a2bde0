// spades-sim: the table without screens. Rules questions from JSON on standard input,
// and whole games robot against robot.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/Helpers.h"
#include "core/SaveGame.h"
#include "core/Version.h"
#include "sim/Commands.h"

namespace {

// One text for both uses: asked-for help goes to standard output with kExitOk, while a missing or
// unknown command sends it to standard error with kExitBadInput, so piped results never mix with
// it.
constexpr const char* kUsage =
    "usage: spades-sim robot-card | robot-bid | evaluate | score   (one JSON object on standard input)\n"
    "       spades-sim play --games N [--variant NAME|all] [--table INDEX] [--seed S] [--json]\n"
    "                       [--threads N] [--robots SEAT=standard|expert,...]\n"
    "                       [--record FILE]   (one JSON line per hand into FILE)\n"
    "                       game 0 plays on seed S, game g > 0 on a mix of S and g: runs on\n"
    "                       different seeds share no game, and a failed check names its game's seed\n"
    "                       [--rules FILE]    (house rules as a JSON object, every name optional)\n"
    "       spades-sim check FILE         (every hand of a --record file checked by the rules it names)\n"
    "       spades-sim analyse RECORD [--seat N] [--samples K]   (the coach's verdicts: one JSON line per\n"
    "                       hand of a --record file, seat N's bid and 13 cards with every legal choice's\n"
    "                       expected tricks and points)\n"
    "       spades-sim save-decode FILE   (a cloud saved game as JSON)\n"
    "       spades-sim save-encode        (that JSON on standard input, the saved game's bytes on standard output)\n"
    "       spades-sim --version\n";

// Takes the stream's characters unchanged, spaces and newlines included, until end of input; an
// empty stream gives an empty string. At a terminal it waits until the user ends the input.
std::string ReadAll(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Picks one branch by the first argument, and what the chosen Run function returns becomes the
// exit status. Commands with arguments of their own must be handled before the argc > 2 check
// further down, which turns away everything that still has extra arguments.
int main(int argc, char** argv) {
    using namespace spades::sim;
    // Has to come before the first input or output on the standard streams. From here on, C stdio
    // calls such as printf would no longer keep their order with std::cout.
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        std::cerr << kUsage;
        return kExitBadInput;
    }
    // As a string_view the comparisons below look at the text; two plain char pointers would
    // compare addresses.
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return kExitOk;
    }
    if (command == "--version") {
        std::cout << "spades-sim " << spades::kVersionText << "\n";
        return kExitOk;
    }
    if (command == "play") {
        // Skips the program name and the command: "spades-sim play --games 5" has argc 4 and
        // leaves "--games" and "5". With nothing after the command the range is empty.
        std::vector<std::string_view> args(argv + 2, argv + argc);
        std::string error;
        const auto options = ParsePlayOptions(args, error);
        if (!options) {
            std::cerr << "spades-sim play: " << error << "\n";
            return kExitBadInput;
        }
        return RunPlay(*options, std::cout, std::cerr);
    }
    if (command == "analyse") {
        std::vector<std::string_view> args(argv + 2, argv + argc);
        std::string error;
        const auto options = ParseAnalyseOptions(args, error);
        if (!options) {
            std::cerr << "spades-sim analyse: " << error << "\n";
            return kExitBadInput;
        }
        return RunAnalyse(*options, std::cout, std::cerr);
    }
    if (command == "check") {
        // Exactly three: program, command and file.
        if (argc != 3) {
            std::cerr << "spades-sim check: give one record FILE\n";
            return kExitBadInput;
        }
        std::ifstream file(argv[2]);
        if (!file) {
            std::cerr << "spades-sim check: cannot open " << spades::QuotedForMessage(argv[2]) << "\n";
            return kExitBadInput;
        }
        return RunCheck(file, std::cout, std::cerr);
    }
    if (command == "save-decode") {
        if (argc != 3) {
            std::cerr << "spades-sim save-decode: give one FILE\n";
            return kExitBadInput;
        }
        // Opened without blocking and checked to be a regular file: a FIFO would wait for a
        // writer forever, and a folder is no saved game at all.
        const int fd = open(argv[2], O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            std::cerr << "spades-sim save-decode: cannot open " << spades::QuotedForMessage(argv[2]) << ": "
                      << std::strerror(errno) << "\n";
            return kExitBadInput;
        }
        struct stat st {};
        // Asks about the open descriptor, not the path, so the file checked is the one read even
        // if the path is replaced meanwhile. st is looked at only when fstat has filled it.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            std::cerr << "spades-sim save-decode: cannot open " << spades::QuotedForMessage(argv[2])
                      << ": it is not a regular file\n";
            return kExitBadInput;
        }
        // Read one byte past the limit so an oversized file is refused without reading it all.
        std::vector<uint8_t> bytes(spades::kSaveGameMaxBytes + 1);
        size_t got = 0;
        // A read may return less than was asked for, so this goes on until the buffer is full or
        // the file ends. A 10-byte file takes two rounds: 10 bytes, then 0.
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            // A signal came before any data; got has not moved, so the same read is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Kept before close, which may overwrite errno.
                const int error = errno;
                close(fd);
                std::cerr << "spades-sim save-decode: cannot read " << spades::QuotedForMessage(argv[2]) << ": "
                          << std::strerror(error) << "\n";
                return kExitBadInput;
            }
            if (n == 0) break;
            got += size_t(n);
        }
        close(fd);
        // Cuts off the unused zero bytes. A size of kSaveGameMaxBytes + 1 now means the file was
        // over the limit, however long it really is.
        bytes.resize(got);
        return RunSaveDecode(bytes, std::cout, std::cerr);
    }
    // Checked before standard input is touched, so a stray argument is reported at once instead of
    // after waiting for input.
    if (argc > 2) {
        std::cerr << "spades-sim " << spades::QuotedForMessage(command)
                  << ": takes no arguments; the question comes on standard input\n";
        return kExitBadInput;
    }
    // Only the branch that matches reads standard input, so an unknown command falls through to
    // its message without waiting.
    if (command == "robot-card") return RunRobotCard(ReadAll(std::cin), std::cout, std::cerr);
    if (command == "robot-bid") return RunRobotBid(ReadAll(std::cin), std::cout, std::cerr);
    if (command == "evaluate") return RunEvaluate(ReadAll(std::cin), std::cout, std::cerr);
    if (command == "score") return RunScore(ReadAll(std::cin), std::cout, std::cerr);
    if (command == "save-encode") return RunSaveEncode(ReadAll(std::cin), std::cout, std::cerr);
    std::cerr << "spades-sim: unknown command " << spades::QuotedForMessage(command) << "\n" << kUsage;
    return kExitBadInput;
}
