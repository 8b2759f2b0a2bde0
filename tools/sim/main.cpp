// spades-sim: the table without screens. Rules questions from JSON on standard input,
// and whole games robot against robot.
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/Helpers.h"
#include "core/Version.h"
#include "sim/Commands.h"

namespace {

constexpr const char* kUsage =
    "usage: spades-sim robot-card | robot-bid | evaluate | score   (one JSON object on standard input)\n"
    "       spades-sim play --games N [--variant NAME|all] [--table INDEX] [--seed S] [--json]\n"
    "                       [--record FILE]   (one JSON line per hand into FILE)\n"
    "       spades-sim --version\n";

std::string ReadAll(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace spades::sim;
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        std::cerr << kUsage;
        return kExitBadInput;
    }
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
        std::vector<std::string_view> args(argv + 2, argv + argc);
        std::string error;
        const auto options = ParsePlayOptions(args, error);
        if (!options) {
            std::cerr << "spades-sim play: " << error << "\n";
            return kExitBadInput;
        }
        return RunPlay(*options, std::cout, std::cerr);
    }
    if (argc > 2) {
        std::cerr << "spades-sim " << spades::QuotedForMessage(command) << ": takes no arguments; the question comes on standard input\n";
        return kExitBadInput;
    }
    if (command == "robot-card") return RunRobotCard(ReadAll(std::cin), std::cout, std::cerr);
    if (command == "robot-bid") return RunRobotBid(ReadAll(std::cin), std::cout, std::cerr);
    if (command == "evaluate") return RunEvaluate(ReadAll(std::cin), std::cout, std::cerr);
    if (command == "score") return RunScore(ReadAll(std::cin), std::cout, std::cerr);
    std::cerr << "spades-sim: unknown command " << spades::QuotedForMessage(command) << "\n" << kUsage;
    return kExitBadInput;
}
