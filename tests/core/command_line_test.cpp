// The options adapter both programs read their command lines through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandLine.h"

namespace spades {
namespace {

struct Read {
    bool ok = false;
    std::string error;
    std::vector<std::string> seen;  // "name=value" or "name", in the order the callbacks ran
};

Read Parse(const std::vector<std::string>& args) {
    Read r;
    CommandLine line;
    line.Flag("-q,--quiet", [&r] { r.seen.push_back("quiet"); });
    line.Value("--at", [&r](const std::string& v) {
        r.seen.push_back("at=" + v);
        return v == "bad" ? std::string("--at needs a time, not bad") : std::string();
    });
    line.Value(
        "--name",
        [&r](const std::string& v) {
            r.seen.push_back("name=" + v);
            return std::string();
        },
        "--name needs a name");
    r.ok = line.Parse(args, r.error);
    return r;
}

TEST(CommandLine, ReadsInOrderAndSaysWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string error;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases = {
        {{}, true, "", {}},
        // Values as the next argument or after '=', repeatable, in command-line order; a
        // value is taken as written even when it looks like an option.
        {{"--at", "1", "--name=Ann", "--at=2", "--name", "--at"}, true, "", {"at=1", "name=Ann", "at=2", "name=--at"}},
        {{"-q", "--quiet"}, true, "", {"quiet"}},
        // The option's own message for a value it refuses or one that is missing.
        {{"--at", "bad", "--at", "3"}, false, "--at needs a time, not bad", {"at=bad"}},
        {{"--at"}, false, "--at needs a value", {}},
        {{"--name="}, false, "--name needs a name", {}},
        // Anything no option names, with control characters shown, not sent to the terminal.
        {{"--at", "1", "--fast"}, false, "unknown option \"--fast\"", {"at=1"}},
        {{"stray\x1b[2J"}, false, "unknown option \"stray\\x1b[2J\"", {}},
    };
    for (const Case& c : cases) {
        const Read r = Parse(c.args);
        EXPECT_EQ(r.ok, c.ok) << c.error;
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.seen, c.seen) << c.error;
    }
}

}  // namespace
}  // namespace spades
