#pragma once
// The options of `spades` and `spades-sim`, read by CLI11 with the programs' own messages:
// parsing stops at the first bad or missing value, in command-line order, with that
// option's sentence; an argument no option names is "unknown option ...".
//
//   CommandLine line;
//   line.Flag("--json", [&] { json = true; });
//   line.Value("--games", [&](const std::string& v) { return ParseGames(v) ? "" : "--games needs ..."; });
//   std::string error;
//   if (!line.Parse(args, error)) { ... exit 2 }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace spades {

class CommandLine {
public:
    // Checks one value and keeps it: the message for a value it refuses, empty when taken.
    using Take = std::function<std::string(const std::string& value)>;

    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // `names` as CLI11 writes them: "--headless", "-h,--help". Repeating a flag is harmless.
    void Flag(const std::string& names, std::function<void()> on);
    // An option with one value (as the next argument or after '='), repeatable: `take` sees
    // each in turn. `missing` is the message when no value follows; by default "NAME needs a value".
    void Value(const std::string& names, Take take, std::string missing = {});

    // The arguments after the program's name (and its command). False with the message.
    bool Parse(const std::vector<std::string>& args, std::string& error);

private:
    std::unique_ptr<CLI::App> app_;
    std::map<std::string, std::string> missing_;  // by every name of a value option
};

}  // namespace spades
