// The shell's command line and the synthesised sound clips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/render/AppShell.h"
#include "app/render/Sound.h"
#include "core/CommandLine.h"

namespace spades {
namespace {

// Takes only the words a user would type and hands back the parser's verdict, with options and
// message in the out parameters. The list comes by value, so callers can still print their own
// args afterwards. An empty hook means no options beyond the shell's own.
bool Parse(std::vector<const char*> args, ShellOptions& out, std::string& error,
           const std::function<void(CommandLine&)>& more = {}) {
    // The parser skips slot 0 as the program name. Without this word the first real option would
    // be passed over.
    args.insert(args.begin(), "spades");
    return ParseShellOptions(int(args.size()), args.data(), out, error, more);
}

// Mixes the two spellings, "--name value" and "--name=value", on one line, and gives the later
// screenshot first so that the order of the result can be checked.
TEST(ShellOptionsTest, ReadsEveryOptionAndPairsScreenshotsWithTimes) {
    ShellOptions o;
    std::string table;
    std::string error;
    ASSERT_TRUE(Parse({"--headless",
                       "--virtual-time",
                       "--frame-step",
                       "0.02",
                       "--screenshot",
                       "late.png",
                       "--at",
                       "5",
                       "--screenshot=early.png",
                       "--at=1.5",
                       "--data-dir",
                       "/tmp/d",
                       "--seed",
                       "42",
                       "--quit-at",
                       "9",
                       "--table",
                       "Classic:3",
                       "--report-first-frame",
                       "--frame-log",
                       "f.txt"},
                      o, error,
                      [&table](CommandLine& line) {
                          // The handler returns an empty string to accept the value. It captures
                          // the local by reference, which is fine because it is called before the
                          // parse returns.
                          line.Value("--table", [&table](const std::string& v) {
                              table = v;
                              return std::string();
                          });
                      }))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.virtualTime);
    EXPECT_TRUE(o.reportFirstFrame);
    EXPECT_DOUBLE_EQ(o.frameStep, 0.02);
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].path, "early.png");  // sorted by time
    // 1.5 was written after early.png and 5 after late.png, so each time belongs to the file
    // before it and sorting moves the two together.
    EXPECT_DOUBLE_EQ(o.screenshots[0].at, 1.5);
    EXPECT_EQ(o.screenshots[1].path, "late.png");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.quitAt, 9.0);
    EXPECT_EQ(o.frameLog, "f.txt");
    // The game's options are read on the same line.
    EXPECT_EQ(table, "Classic:3");
}

TEST(ShellOptionsTest, DefaultsWithoutOptions) {
    ShellOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.virtualTime);
    // The default step is a fraction with no exact binary form, so it is compared within a
    // tolerance.
    EXPECT_NEAR(o.frameStep, 1.0 / 60, 1e-12);
    EXPECT_TRUE(o.screenshots.empty());
    // Optional fields tell "not given" apart from a given value such as seed 0.
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_FALSE(o.quitAt.has_value());
    EXPECT_FALSE(o.dataDir.has_value());
}

TEST(ShellOptionsTest, RejectsMalformedValuesWithAMessage) {
    // Each row is a whole command line that must be refused. The rows with lone or unequal
    // --screenshot and --at are well formed word by word and fail only on the pairing.
    const std::vector<std::vector<const char*>> bad = {
        {"--at"},
        {"--at", "soon"},
        {"--at", "-1"},
        {"--frame-step", "0"},
        {"--frame-log"},
        {"--frame-log="},
        {"--frame-step", "abc"},
        {"--quit-at", "nan"},
        {"--seed", "-3"},
        {"--seed", "12x"},
        {"--seed", "99999999999999999999999"},
        {"--screenshot", "a.png"},
        {"--at", "2"},
        {"--screenshot", "a.png", "--at", "1", "--screenshot", "b.png"},
        {"--data-dir", ""},
        // Values that once slipped through: a time whose microseconds overflow, a seed
        // strtoull reads as 2^64-1, blanks, signs, hex and infinities.
        {"--quit-at", "1e300"},
        {"--quit-at", "31536001"},
        {"--quit-at", "inf"},
        {"--quit-at", " 5"},
        {"--quit-at", "0x10"},
        {"--at", "1e300"},
        {"--seed", " -1"},
        {"--seed", "-1"},
        {"--seed", "+5"},
        {"--seed", " 5"},
        {"--seed", ""},
        {"--seed", "18446744073709551616"},
    };
    for (const auto& args : bad) {
        // Fresh for every row, so a message left by an earlier row can't satisfy the check for a
        // non-empty error.
        ShellOptions o;
        std::string error;
        EXPECT_FALSE(Parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // The largest accepted values: one more on either, 18446744073709551616 or 31536001, is
    // refused in the table above.
    ShellOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--seed", "18446744073709551615", "--quit-at", "31536000"}, o, error)) << error;
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(*o.quitAt, 31536000.0);
    // The value begins with a valid digit and then carries an escape byte. Messages quote the
    // refused value, so the raw byte must not get through to a terminal.
    ASSERT_FALSE(Parse({"--seed", "1\x1b[31m"}, o, error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
}

TEST(ShellOptionsTest, MessagesNameTheOptionAndWhatItTakes) {
    // Pairs a command line with the exact text of its message. 11 and 1e308 are both readable,
    // finite numbers, so they fail on the upper bound of 10, and the message repeats them as
    // typed.
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{"--frame-step", "1e308"}, "--frame-step needs a number of seconds above 0 and at most 10, not \"1e308\""},
        {{"--frame-step", "11"}, "--frame-step needs a number of seconds above 0 and at most 10, not \"11\""},
        {{"--headless", "--quit-at"}, "--quit-at needs a value"},
        {{"--frame-log="}, "--frame-log needs a value"},
        {{"--headless", "--fast", "--seed", "3"}, "unknown option \"--fast\""},
        {{"stray"}, "unknown option \"stray\""},
        // The first bad value in command-line order is the one reported.
        {{"--seed", "x", "--quit-at", "y"}, "--seed needs a whole number from 0 to 18446744073709551615, not \"x\""},
        {{"--screenshot", "a.png"}, "every --screenshot FILE needs its --at SECONDS"},
    };
    for (const auto& [args, message] : cases) {
        ShellOptions o;
        std::string error;
        EXPECT_FALSE(Parse(args, o, error)) << message;
        EXPECT_EQ(error, message);
    }
    // A value is taken as written even when it looks like an option, as before.
    ShellOptions o;
    std::string error;
    // --headless is consumed as the directory name, so the flag itself stays off.
    ASSERT_TRUE(Parse({"--data-dir", "--headless"}, o, error)) << error;
    EXPECT_EQ(o.dataDir, "--headless");
    EXPECT_FALSE(o.headless);
}

TEST(SoundTest, EveryClipIsShortAudibleAndFreeOfClicks) {
    for (int clip = 0; clip < SoundClip::kCount; ++clip) {
        const std::vector<int16_t> s = SynthesizeClip(clip);
        ASSERT_FALSE(s.empty()) << clip;
        // One sample per tick of the rate is assumed. The cast comes before the division, since
        // whole-number division would turn any clip under a second into 0.
        const double seconds = double(s.size()) / kSynthRate;
        EXPECT_GT(seconds, 0.03) << clip;
        EXPECT_LT(seconds, 2.5) << clip;
        int peak = 0;
        // Widened to int first, because the magnitude of -32768 doesn't fit in 16 bits.
        for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        // Loud enough to hear, with headroom so nothing clips.
        EXPECT_GT(peak, 32767 * 0.3) << clip;
        // With the line above, the peak must lie between 9831 and 24575 out of 32767.
        EXPECT_LT(peak, 32767 * 0.75) << clip;
        // Starts and ends at rest: no click at either end.
        EXPECT_LT(std::abs(int(s.front())), 300) << clip;
        // 300 is under one percent of full scale.
        EXPECT_LT(std::abs(int(s.back())), 300) << clip;
        // Synthesis must give the same samples on every call, so it can't depend on unseeded
        // randomness or on state left by an earlier call.
        EXPECT_EQ(s, SynthesizeClip(clip)) << "clip " << clip << " differs between runs";
    }
    // Valid ids run from 0 to kCount - 1. The ids just outside either end give an empty clip, not
    // a failure.
    EXPECT_TRUE(SynthesizeClip(-1).empty());
    EXPECT_TRUE(SynthesizeClip(SoundClip::kCount).empty());
}

TEST(SoundTest, PlayerWithoutADeviceIgnoresEveryId) {
    SdlSoundPlayer player;
    EXPECT_FALSE(player.HasDevice());
    // There is nothing to assert inside the loop: the test passes if none of these calls crashes,
    // including the one with a negative id.
    for (int clip : {-1, 0, 3, 7, 8, 100}) {
        player.Play(clip);
        player.PlayCard(clip);
    }
    player.SetPaused(true);
    player.SetPaused(false);
}

}  // namespace
}  // namespace spades
