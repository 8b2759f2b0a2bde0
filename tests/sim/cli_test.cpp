// spades-sim as a user runs it: the question on standard input, the answer on standard
// output, a bad question as one line on standard error with exit code 2.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/Commands.h"

// Starts the built program at SIM_PATH as a child process for every question and compares its exit
// code and both texts with what is expected. Sim is the path all tests take: it puts the input in
// a temporary file, spawns the program, waits for it and hands back a SimRun. PlayJson sits on top
// of Sim for the runs that print JSON and drops the timing fields, so that two runs can be
// compared whole. Replace and Deal build the questions, mostly by spoiling one place of a valid
// text. The tests share only the file counter inside Sim and the fixtures they read, so they need
// no order among themselves; exit code 1 is expected just where a record fails its check.
extern char** environ;

namespace {

// What one run of the program left behind, filled by Sim after the child has ended.
struct SimRun {
    // Stays -1 when the program could not be started or was ended by a signal, so a crash cannot
    // pass for one of the expected codes 0, 1 and 2.
    int code = -1;
    std::string out;
    std::string err;
};

// Reads in binary so that byte comparisons hold. A file that is missing or empty gives "", so
// after a failed start Sim still returns, with empty texts and code -1.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program with an argument list (no shell), input from a file, output to files.
SimRun Sim(const std::vector<std::string>& args, const std::string& input = "") {
    // The counter separates the calls of one process and the process id separates test processes
    // running side by side, so no two runs share their files.
    static int counter = 0;
    const std::string base =
        ::testing::TempDir() + "spades_sim_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    const std::string inPath = base + ".in", outPath = base + ".out", errPath = base + ".err";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // child opens the file. A named stream still open at the spawn could leave the child with a
    // cut input.
    std::ofstream(inPath, std::ios::binary) << input;

    // These opens are carried out in the child, on descriptors 0, 1 and 2, and leave the test's
    // own streams alone. With files in place of pipes the parent can wait first and read later: a
    // large output cannot fill a pipe and leave both sides waiting.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program's own path goes first, as argv[0]; an empty args list therefore still gives a
    // valid command line of one entry.
    std::vector<std::string> argvStore = {SIM_PATH};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of argvStore, so the loop must go by reference, and
    // argvStore must neither change nor go away before the spawn.
    for (std::string& a : argvStore) argv.push_back(a.data());
    // posix_spawn finds the end of the list by this null pointer.
    argv.push_back(nullptr);

    SimRun r;
    pid_t pid = 0;
    // posix_spawn returns 0 or an error number. After an error there is no child to wait for, and
    // the code stays -1.
    if (posix_spawn(&pid, SIM_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Waiting must come before the two files are read, as the child may still be writing until
        // then. WEXITSTATUS has a meaning only when WIFEXITED holds.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return r;
}

// Three tricks taken; seat 0 led F-9 to the fourth.
const char* kRobotCard = R"({"variant": "Classic", "seat": 1,
  "hands": [["K-2","K-3","K-4","L-2","L-3","L-4","S-2","S-3","S-4"],
            ["K-5","K-6","K-7","F-3","F-10","F-12","L-5","L-6","S-5","S-6"],
            ["K-8","K-9","K-10","L-7","L-8","L-9","S-7","S-8","S-9","F-4"],
            ["K-11","K-12","K-13","K-14","L-10","L-11","S-10","S-11","F-5","F-6"]],
  "bids": [3, 0, 4, 2], "made": [1, 0, 2, 0], "trick": [{"seat": 0, "card": "F-9"}], "spadesBroken": false, "seed": 1})";

// Changes the first occurrence only. A pattern that is not found fails the test and returns the
// text as it was; without that check an edited question could leave a case asking something other
// than it means to. Callers count on "first": replacing "}" in a text whose one brace is the last
// character adds a member to the object.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Builds the "hands" array as JSON text, 4 hands of 13 cards with none twice.
std::string Deal() {
    // Seat s holds the values 2..14 of one suit each: L, S, F, K.
    std::string hands = "[";
    const char* suits = "LSFK";
    for (int s = 0; s < 4; ++s) {
        // From the second hand on, the comma comes before the bracket; the cards within a hand are
        // joined the same way. Seat 0 becomes ["L-2","L-3",...,"L-14"], and seat 1 follows as
        // ,["S-2",...].
        hands += s ? ",[" : "[";
        for (int v = 2; v <= 14; ++v)
            hands += std::string(v > 2 ? "," : "") + "\"" + suits[s] + "-" + std::to_string(v) + "\"";
        hands += "]";
    }
    return hands + "]";
}

// Seat 1 bid 0 and must follow the led F-9 with F-3, F-10 or F-12; only F-3 stays below the 9. The
// position is consistent: 1+0+2+0 = 3 tricks leave 10 cards a hand, and seat 0 holds 9 because its
// card lies in the trick.
TEST(SimCli, RobotCardAnswers) {
    const SimRun r = Sim({"robot-card"}, kRobotCard);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "F-3\n");  // nil: the highest card below the led card
    EXPECT_EQ(r.err, "");
}

TEST(SimCli, RobotBidAnswers) {
    // Seat 3 plays with seat 1, whose bid of 5 stands at index 1 of the bids; seat 0 has not bid
    // yet.
    const std::string q =
        R"({"variant": "Suicide", "seat": 3, "hands": )" + Deal() + R"(, "bids": [null, 5, 0, null], "seed": 1})";
    SimRun r = Sim({"robot-bid"}, q);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "0\n");  // the partner bid 5
    // The two replacements touch different parts of the text, so their order is free. With all
    // bids null nothing binds seat 3 to its partner.
    r = Sim({"robot-bid"}, Replace(Replace(q, "Suicide", "Whiz"), "[null, 5, 0, null]", "[null, null, null, null]"));
    EXPECT_EQ(r.out, "13\n");  // seat 3 holds every spade
}

TEST(SimCli, EvaluateAnswers) {
    const std::string hand = R"(["K-14","K-13","K-7","K-5","K-3","K-2","L-14","L-13","S-13","S-4","F-11","F-9","F-8"])";
    SimRun r = Sim({"evaluate"}, R"({"hand": )" + hand + R"(, "seed": 1})");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "5\n");
    // Giving the draws in place of a seed fixes the chance in the answer. The two runs differ in
    // the twelfth draw alone, 6 against 5, and K-12 is the twelfth card of the hand: the answer
    // goes from 4 to 1.
    const std::string queens = R"(["L-2","L-3","L-4","L-5","S-2","S-3","S-4","F-2","F-3","F-4","K-4","K-12","K-13"])";
    r = Sim({"evaluate"}, R"({"hand": )" + queens + R"(, "draws": [1,1,1,1,1,1,1,1,1,1,1,6,1]})");
    EXPECT_EQ(r.out, "4\n");
    r = Sim({"evaluate"}, R"({"hand": )" + queens + R"(, "draws": [1,1,1,1,1,1,1,1,1,1,1,5,1]})");
    EXPECT_EQ(r.out, "1\n");
}

TEST(SimCli, ScoreAnswers) {
    // Seats 0 and 2 bid 4+3 = 7 and made 5+4 = 9: 70 points and 2 bags give 72, and 40+72 = 112
    // passes maxTrick, which ends the game. Seats 1 and 3 bid 6 and made 4, so they lose 60. Both
    // partners carry the figures of their side, which is why seats 0 and 2 can be checked in turn.
    SimRun r = Sim({"score"}, R"({"variant": "Classic", "bids": [4, 3, 3, 3], "made": [5, 3, 4, 1],
        "blindNil": [false, false, false, false], "totalBags": [0, 0, 0, 0], "totalPoints": [40, 10, 40, 10],
        "minTrick": -100, "maxTrick": 100})");
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // Must hold before the indexing below, hence ASSERT and not EXPECT.
    ASSERT_EQ(j["hands"].size(), 4u);
    EXPECT_EQ(j["hands"][0]["RoundPoints"], 72);
    EXPECT_EQ(j["hands"][2]["TotalPoints"], 112);
    EXPECT_EQ(j["hands"][1]["RoundPoints"], -60);
    EXPECT_EQ(j["hands"][0]["RoundBags"], 2);
    EXPECT_EQ(j["gameOver"], true);
    const std::vector<std::string> fields = {"Bid",         "Made",       "RoundBags", "Bonus",
                                             "RoundPoints", "BagPenalty", "TotalBags", "TotalPoints"};
    std::vector<std::string> keys;
    for (const auto& item : j["hands"][0].items()) keys.push_back(item.key());
    EXPECT_EQ(keys.size(), fields.size());

    // In Solo every seat is scored alone: seat 0 bid 3 and made 5, so 30+2 = 32, with nothing
    // added for seat 2. Seat 1 bid nil and took 1 trick, which costs 50. Totals and limits are
    // left out here, and the question is still accepted.
    r = Sim({"score"}, R"({"variant": "Solo", "bids": [3, 0, 4, 2], "made": [5, 1, 4, 3]})");
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json solo = nlohmann::json::parse(r.out);
    EXPECT_EQ(solo["hands"][0]["RoundPoints"], 32);
    EXPECT_EQ(solo["hands"][1]["Bonus"], -50);
    EXPECT_EQ(solo["gameOver"], false);
}

// A Classic hand under house bags: the side reaching 5 bags pays 50 and keeps the rest.
TEST(SimCli, ScoreUnderHouseRules) {
    // The object is left without its closing brace, so that each run can add "}" alone or a
    // "rules" member and then the brace.
    const std::string hand = R"({"variant": "Classic", "bids": [4, 3, 3, 3], "made": [6, 2, 4, 1],
        "totalBags": [2, 0, 2, 0], "totalPoints": [100, 50, 100, 50])";
    SimRun r = Sim({"score"}, hand + "}");
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json own = nlohmann::json::parse(r.out);
    // Side 0+2 bid 7 and made 10, so it gets 3 bags on top of the 2 it had. Under the game's own
    // rules 5 bags cost nothing yet and simply stay on the count.
    EXPECT_EQ(own["hands"][0]["BagPenalty"], 0);
    EXPECT_EQ(own["hands"][0]["TotalBags"], 5);
    r = Sim({"score"}, hand + R"(, "rules": {"bagLimit": 5, "bagPenalty": 50}})");
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json house = nlohmann::json::parse(r.out);
    // Under the house limit the same 5 bags are paid for: 70+3 = 73 for the round, 5-5 = 0 bags
    // left, and 100+73-50 = 123 in total. The round's own points stay free of the penalty.
    for (int s : {0, 2}) {
        EXPECT_EQ(house["hands"][s]["RoundPoints"], 73);
        EXPECT_EQ(house["hands"][s]["BagPenalty"], -50);
        EXPECT_EQ(house["hands"][s]["TotalBags"], 0);
        EXPECT_EQ(house["hands"][s]["TotalPoints"], 123);
    }
    EXPECT_EQ(house["hands"][1], own["hands"][1]);  // the other side had no bag to pay for
    // {} is the game's own rules.
    r = Sim({"score"}, hand + R"(, "rules": {}})");
    EXPECT_EQ(nlohmann::json::parse(r.out), own);
}

// The lead and the bid under house rules: a nil bidder's lowest card is a spade it may lead
// only by the lead rule; a robot whose partner bid 1 bids at least 3 under the board.
TEST(SimCli, RobotQuestionsUnderHouseRules) {
    // Seat 1 leads to an empty trick, having bid nil, with 3+0+4+2 = 9 tricks made and 4 cards
    // left in each hand. K-2 is its lowest card but a spade, so without the rule it has to fall
    // back on L-9. The text stays open at the end, as does the bid below, for the rules to be
    // added.
    const std::string lead = R"({"variant": "Classic", "seat": 1,
        "hands": [["K-3","K-4","K-5","K-6"], ["K-2","L-9","L-10","L-11"], ["K-7","K-8","K-9","K-10"],
                  ["K-11","K-12","K-13","K-14"]],
        "bids": [3, 0, 4, 2], "made": [3, 0, 4, 2], "trick": [], "seed": 1)";
    EXPECT_EQ(Sim({"robot-card"}, lead + "}").out, "L-9\n");
    EXPECT_EQ(Sim({"robot-card"}, lead + R"(, "rules": {"spadesLeadAnyTime": true}})").out, "K-2\n");
    // Seat 2 is the partner of seat 0, which bid 1. Its own count of the hand is 1; with
    // minimumSideBid 4 the side lacks 4-1 = 3, so the answer rises to 3.
    const std::string bid = R"({"variant": "Classic", "seat": 2,
        "hands": [["K-3","K-4","K-5","K-6","L-2","L-3","L-4","L-5","L-6","L-7","L-8","S-2","S-3"],
                  ["K-2","L-9","L-10","L-11","L-12","L-13","L-14","S-4","S-5","S-6","S-7","S-8","S-9"],
                  ["K-7","K-8","S-10","S-11","S-12","F-2","F-3","F-4","F-5","F-6","F-7","F-8","F-9"],
                  ["K-9","K-10","K-11","K-12","K-13","K-14","S-13","S-14","F-10","F-11","F-12","F-13","F-14"]],
        "bids": [1, null, null, null], "seed": 1)";
    EXPECT_EQ(Sim({"robot-bid"}, bid + "}").out, "1\n");
    EXPECT_EQ(Sim({"robot-bid"}, bid + R"(, "rules": {"minimumSideBid": 4}})").out, "3\n");
    // A rule name that is not known is refused rather than passed over, so a misspelt rule cannot
    // quietly give an answer under other rules.
    const SimRun bad = Sim({"robot-bid"}, bid + R"(, "rules": {"board": 4}})");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("unknown rule \"board\""), std::string::npos) << bad.err;
}

// One question that must be refused; the tests of save-encode use it too. The input is a
// std::string because most cases are put together at run time, and it has to own that text.
struct BadInput {
    const char* command;
    std::string input;
    const char* words;  // expected in the one line on standard error
};

TEST(SimCli, BadInputGetsOneLineAndExitCode2) {
    // The valid questions come first. Most cases below change one of them in a single place, so
    // the message can be tied to that one change.
    const std::string deal = Deal();
    const std::string bid =
        R"({"variant": "Classic", "seat": 0, "hands": )" + deal + R"(, "bids": [null, null, null, null]})";
    // The made tricks add up to 13 and the only "}" is the last character. The cases that add
    // "rules", "blindNil" or totals rely on that brace; kRobotCard has an earlier one inside its
    // trick, so the same pattern would not work there.
    const std::string score = R"({"variant": "Classic", "bids": [4, 3, 3, 3], "made": [5, 3, 4, 1]})";
    // Some cases need the whole position to be understood. Without S-6 seat 1 holds 9 cards, and
    // 9, 9, 10, 10 fits no point of a trick in which only seat 0 has played. A "made" of 1+0+2+1 =
    // 4 does not fit hands of 10 cards, which mean 3 tricks. F-6 in the trick clashes with seat
    // 3's hand. The question with one card and seed -1 expects the message about the hand.
    const BadInput cases[] = {
        {"robot-card", "this is not json", "not valid JSON"},
        {"robot-card", "[1, 2, 3]", "not a JSON object"},
        {"robot-card", Replace(kRobotCard, "\"F-3\"", "\"F-1\""), "unknown card name \"F-1\""},
        {"robot-card", Replace(kRobotCard, "Classic", "Bridge"), "unknown variant \"Bridge\""},
        {"robot-card", Replace(kRobotCard, "\"F-3\"", "\"K-2\""), "card K-2 is in two places"},
        {"robot-card", Replace(kRobotCard, "\"card\": \"F-9\"", "\"card\": \"F-6\""), "card F-6 is in two places"},
        {"robot-card", Replace(kRobotCard, ",\"S-6\"]", "]"), "hand sizes 9, 9, 10, 10 cannot occur"},
        {"robot-card", Replace(kRobotCard, "\"seat\": 1", "\"seat\": 2"), "seat 2 is not the next to play"},
        {"robot-card", Replace(kRobotCard, "\"made\": [1, 0, 2, 0]", "\"made\": [1, 0, 2, 1]"),
         "\"made\" adds up to 4"},
        {"robot-card", Replace(kRobotCard, "\"spadesBroken\": false", "\"spadesBroken\": true"),
         "no spade has been played"},
        {"robot-card", Replace(kRobotCard, "\"bids\": [3, 0, 4, 2], ", ""), "missing \"bids\""},
        {"robot-bid", bid.substr(0, bid.size() - 1), "not valid JSON"},
        {"robot-bid", Replace(bid, "\"L-2\"", "\"S-2\""), "in two places"},
        {"robot-bid", Replace(bid, "[null, null, null, null]", "[4, null, null, null]"), "seat 0 has already bid"},
        {"robot-bid", Replace(bid, "\"variant\": \"Classic\"", "\"variant\": 3"), "\"variant\" must be a name"},
        {"evaluate", R"({"hand": ["L-2", "L-3"]})", "holds 2 cards, not 13"},
        {"evaluate", R"({"hand": ["L-2", "Q-3"]})", "unknown card name \"Q-3\""},
        {"evaluate", "42", "not a JSON object"},
        {"score", Replace(score, "[5, 3, 4, 1]", "[5, 3, 4, 0]"), "\"made\" adds up to 12, not 13"},
        {"score", Replace(score, "[4, 3, 3, 3]", "[4, -1, 3, 3]"), "\"bids\" of seat 1 is -1"},
        {"score", Replace(score, "Classic", "Hearts"), "unknown variant \"Hearts\""},
        {"score", Replace(score, "}", R"(, "blindNil": [true, false, false, false]})"),
         "bid blind nil, so its bid must be 0"},
        {"score", Replace(score, "}", R"(, "rules": {"bagLimt": 5}})"), "\"rules\": unknown rule \"bagLimt\""},
        {"score", Replace(score, "}", R"(, "rules": {"nilValue": 75}})"), "rule \"nilValue\" is 75, not 50 or 100"},
        {"score", Replace(score, "}", R"(, "rules": [1]})"), "the rules must be a JSON object"},
        {"score",
         Replace(Replace(score, "[4, 3, 3, 3]", "[0, 3, 3, 3]"), "}",
                 R"(, "blindNil": [true, false, false, false], "rules": {"blindNil": false}})"),
         "seat 0 bid blind nil, which the rules do not allow"},
        // Numbers of 2^63 and more once wrapped to negatives: 2^64-1 read as -1.
        {"score", Replace(score, "}", R"(, "totalPoints": [18446744073709551615, 0, 18446744073709551615, 0]})"),
         "is 18446744073709551615, not within"},
        {"score", Replace(score, "}", R"(, "totalBags": [9223372036854775808, 0, 9223372036854775808, 0]})"),
         "is 9223372036854775808, not within"},
        {"robot-card", Replace(kRobotCard, "\"seat\": 1", "\"seat\": 18446744073709551615"), "is 18446744073709551615"},
        {"evaluate", R"({"hand": ["L-2"], "seed": -1})", "holds 1 cards"},
        // Input text is quoted: no newline or terminal escape of its own reaches the message.
        {"score", Replace(score, "Classic", "Classic\\n[error] \\u001b[2J"),
         R"(unknown variant "Classic\n[error] \x1b[2J")"},
        {"robot-card", Replace(kRobotCard, "\"F-3\"", "\"F-3\\r\\u0007\\u009b\""),
         R"(unknown card name "F-3\x0d\x07\xc2\x9b")"},
    };
    for (const BadInput& c : cases) {
        const SimRun r = Sim({c.command}, c.input);
        EXPECT_EQ(r.code, 2) << c.command << ": " << c.words << "\n" << r.out;
        EXPECT_EQ(r.out, "") << c.words;
        // Together with the loop below this fixes the shape of the message: one newline in all,
        // and no control character ahead of the last byte, so the newline is the end.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << "expected \"" << c.words << "\", got: " << r.err;
        for (size_t i = 0; i + 1 < r.err.size(); ++i)
            EXPECT_TRUE(static_cast<unsigned char>(r.err[i]) >= 0x20 && r.err[i] != 0x7f) << r.err;
    }
}

TEST(SimCli, BadCommandLines) {
    // The empty list starts the program with its name alone. The two long numbers lie one past a
    // range: 9223372036854775808 is 2^63 and 18446744073709551616 is 2^64. "0=expert,0=standard"
    // names seat 0 twice, and 4 is past the last seat. The last two cases carry real escape and
    // bell bytes in the arguments.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"deal"},
        {"play"},
        {"play", "--games", "0"},
        {"play", "--games", "5", "--variant", "Bridge"},
        {"play", "--games", "5", "--table", "8"},
        {"play", "--games", "5", "--seed", "-3"},
        {"play", "--games", "5", "--fast"},
        {"play", "--games", "5", "--threads", "0"},
        {"play", "--games", "5", "--threads", "many"},
        {"play", "--games", "5", "--robots", "0=clever"},
        {"play", "--games", "5", "--robots", "4=expert"},
        {"play", "--games", "5", "--robots", "0=expert,0=standard"},
        {"play", "--games", "5", "--robots", "expert"},
        {"play", "--games", "5", "--record"},
        {"robot-card", "extra"},
        {"play", "--games", "9223372036854775808"},
        {"play", "--games", "5", "--seed", "18446744073709551616"},
        {"play", "--games", "5", "--variant", "Classic\n\x1b[2J"},
        {"deal\x1b]0;title\x07"},
    };
    for (const auto& args : cases) {
        const SimRun r = Sim(args);
        // The check for an empty list guards args[0], since the first case has no arguments at
        // all.
        EXPECT_EQ(r.code, 2) << (args.empty() ? "" : args[0]) << " " << r.err;
        EXPECT_NE(r.err, "");
        // The message may quote the argument but must not pass its control bytes on to the
        // terminal.
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
    }
}

// Runs a play command and returns its summary without the fields that depend on the clock;
// whatever remains must be equal for equal games. The args have to ask for --json.
nlohmann::json PlayJson(const std::vector<std::string>& args) {
    const SimRun r = Sim(args);
    EXPECT_EQ(r.code, 0) << r.err;
    // The false turns exceptions off: text that is not JSON gives a discarded value, and the next
    // check can then show what was printed.
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    // Erasing by key throws on anything but an object, so a bad output is returned as it is.
    // Erasing a key that is not there does nothing.
    if (j.is_object()) {
        j.erase("seconds");
        j.erase("handsPerSecond");
        j.erase("gamesPerSecond");
    }
    return j;
}

// The games are shared out over the threads, but each is played alone from its own seed,
// so the counts cannot depend on how many threads played them.
TEST(SimCli, ThreadsDoNotChangeTheResults) {
    const std::vector<std::vector<std::string>> runs = {
        {"play", "--games", "90", "--variant", "all", "--table", "4", "--seed", "9", "--json"},
        {"play", "--games", "3", "--variant", "Quick", "--seed", "3", "--robots", "1=expert,3=expert", "--json"},
    };
    // The list is copied because it is changed below.
    for (std::vector<std::string> args : runs) {
        args.insert(args.end(), {"--threads", "1"});
        const nlohmann::json one = PlayJson(args);
        // Works because "--threads" and its value were added last, so back() is the thread count
        // and nothing else differs between the two runs.
        args.back() = "4";
        EXPECT_EQ(one, PlayJson(args)) << args[2];
        // args[2] is the value after "--games", so both lists have to begin with "play", "--games"
        // and the number.
        EXPECT_EQ(one["games"], std::stoi(args[2]));
    }
}

// A run of one variant: the same games as each of its seeds played alone.
TEST(SimCli, GameOfARunEqualsTheGamePlayedAlone) {
    const nlohmann::json run = PlayJson({"play", "--games", "5", "--variant", "Classic", "--seed", "1", "--json"});
    int hands = 0, wins02 = 0, wins13 = 0;
    // GameSeed is called here in the test itself and its result passed as --seed, so game g of the
    // run with seed 1 is played again as the only game of another run. Hands and wins of the five
    // must add up to the run's.
    for (int g = 0; g < 5; ++g) {
        const nlohmann::json alone = PlayJson({"play", "--games", "1", "--variant", "Classic", "--seed",
                                               std::to_string(spades::sim::GameSeed(1, g)), "--json"});
        hands += alone["hands"].get<int>();
        wins02 += alone["wins"]["sides"]["0+2"].get<int>();
        wins13 += alone["wins"]["sides"]["1+3"].get<int>();
    }
    EXPECT_EQ(run["hands"], hands);
    EXPECT_EQ(run["wins"]["sides"]["0+2"], wins02);
    EXPECT_EQ(run["wins"]["sides"]["1+3"], wins13);
}

TEST(SimCli, TournamentPrintsEachSide) {
    const SimRun r =
        Sim({"play", "--games", "2", "--variant", "Quick", "--seed", "2", "--robots", "0=expert,2=expert"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Only labels are looked for, as the figures are not the matter here. The first shows that a
    // seat not named in --robots is filled in as standard.
    for (const char* line : {"robots           0=expert,1=standard,2=expert,3=standard",
                             "  seats 0+2 (expert, expert): win rate ", "  seats 1+3 (standard, standard): win rate ",
                             "(95% CI ", "points per hand ", "bags per hand ", "succeeded", "games per second "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    const nlohmann::json j =
        PlayJson({"play", "--games", "2", "--variant", "Solo", "--seed", "2", "--robots", "1=expert", "--json"});
    // In Solo each seat is an entrant of its own, so there are four and not two sides.
    ASSERT_EQ(j["tournament"]["entrants"].size(), 4u);
    int wins = 0;
    for (const auto& e : j["tournament"]["entrants"]) {
        wins += e["wins"].get<int>();
        // The interval must enclose the rate it belongs to, also at the ends 0 and 1, which are
        // likely with only two games.
        EXPECT_LE(e["winRate95"][0].get<double>(), e["winRate"].get<double>());
        EXPECT_GE(e["winRate95"][1].get<double>(), e["winRate"].get<double>());
    }
    // Each game has one winner, so the wins of the four seats add up to the 2 games.
    EXPECT_EQ(wins, 2);
    EXPECT_EQ(j["tournament"]["entrants"][1]["name"], "Solo seat 1 (expert)");
}

TEST(SimCli, PlayWithASeedRepeats) {
    const std::vector<std::string> args = {"play",    "--games", "60",     "--variant", "all",
                                           "--table", "3",       "--seed", "42",        "--json"};
    const nlohmann::json first = PlayJson(args);
    EXPECT_EQ(first, PlayJson(args));
    EXPECT_EQ(first["games"], 60);
    // The figures must agree with each other: 13 tricks to a hand, and 60 games shared over 6
    // variants make 10 of each, so 10 Solo games and 10 Quick hands.
    EXPECT_EQ(first["tricks"], first["hands"].get<int>() * 13);
    EXPECT_EQ(first["byVariant"]["Quick"]["hands"], 10);  // one hand per Quick game
    EXPECT_EQ(first["wins"]["soloGames"], 10);
    EXPECT_EQ(first["blindNilBids"]["made"], 0);
    // Each game of a run is replayed alone by its own seed: game g plays variant g mod 6 on GameSeed(seed, g).
    const nlohmann::json four =
        PlayJson({"play", "--games", "4", "--variant", "all", "--table", "3", "--seed", "42", "--json"});
    // The first four variants in the order the program deals them out; with g from 0 to 3, g mod 6
    // is g itself, so the index serves for both the name and the seed.
    const char* variants[] = {"Classic", "Solo", "Suicide", "Whiz"};
    int hands = 0, nils = 0;
    for (int g = 0; g < 4; ++g) {
        const nlohmann::json alone = PlayJson({"play", "--games", "1", "--variant", variants[g], "--table", "3",
                                               "--seed", std::to_string(spades::sim::GameSeed(42, g)), "--json"});
        hands += alone["hands"].get<int>();
        nils += alone["nilBids"]["made"].get<int>();
    }
    EXPECT_EQ(four["hands"], hands);
    EXPECT_EQ(four["nilBids"]["made"], nils);
    // Another seed has to give another result. Without this, a program that took no notice of its
    // seed would pass the repeat check above.
    EXPECT_NE(first, PlayJson({"play", "--games", "60", "--variant", "all", "--table", "3", "--seed", "43", "--json"}));
}

TEST(SimCli, PlayPrintsASummary) {
    const SimRun r = Sim({"play", "--games", "20", "--variant", "Solo", "--seed", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The padding is part of the text searched for, so a change to the width of the label column
    // shows up here.
    for (const char* line :
         {"games            20", "hands            ", "tricks           ", "hands per game   ", "wins by seat     ",
          "nil bids         ", "blind nil bids   0 made, 0 succeeded", "hands per second "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // Solo has no sides, so the line for them must be absent and not merely empty.
    EXPECT_EQ(r.out.find("wins by side"), std::string::npos);
}

// Every hand of the record names the rules it was scored by; the game's own rules named by
// a file change nothing of the run.
TEST(SimCli, PlayUnderARulesFile) {
    const std::string base = ::testing::TempDir() + "spades_sim_rules_" + std::to_string(::getpid());
    // Each of these streams is closed at the end of its statement, so the files are complete
    // before a run reads them.
    std::ofstream(base + "_default.json") << "{}";
    std::ofstream(base + "_house.json") << R"({"bagLimit": 5, "bagPenalty": 50, "spadesLeadAnyTime": true})";
    std::ofstream(base + "_bad.json") << R"({"bagLimit": 5, "spadesFirst": true})";
    const std::vector<std::string> run = {"play", "--games", "300", "--variant", "all", "--seed", "9", "--json"};
    // Copies the common arguments before adding to them; run itself stays unchanged for the next
    // call.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = run;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    EXPECT_EQ(PlayJson(run), PlayJson(with({"--rules", base + "_default.json"})));

    const nlohmann::json house = PlayJson(with({"--rules", base + "_house.json", "--record", base + ".jsonl"}));
    // The summary repeats the rules as the file gave them, just the three named. The record's
    // lines hold the filled-in set as well, such as nilValue, which differs by variant: 50 in Solo
    // and 100 elsewhere.
    EXPECT_EQ(house["rules"], nlohmann::json::parse(R"({"bagLimit": 5, "bagPenalty": 50, "spadesLeadAnyTime": true})"));
    std::istringstream lines(Slurp(base + ".jsonl"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const nlohmann::json hand = nlohmann::json::parse(line);
        ++count;
        EXPECT_EQ(hand["rules"]["bagLimit"], 5);
        EXPECT_EQ(hand["rules"]["bagPenalty"], 50);
        EXPECT_EQ(hand["rules"]["nilValue"], hand["variant"] == "Solo" ? 50 : 100);
        EXPECT_EQ(hand["rules"]["spadesLeadAnyTime"], true);
    }
    EXPECT_EQ(count, house["hands"].get<int>());

    // The record is checked by the rules it names: as written it passes, under other rules not.
    const SimRun checked = Sim({"check", base + ".jsonl"});
    EXPECT_EQ(checked.code, 0) << checked.err;
    EXPECT_EQ(checked.out, std::to_string(count) + " hands of 300 games checked: no fault\n");
    // Rewrites the limit in every line, so each game still agrees with itself about its rules and
    // only the scoring can be at odds with them.
    std::string all = Slurp(base + ".jsonl");
    // The pattern "bagLimit":5 is 12 characters long with its quotes. The loop ends because the
    // new text has a 1 after the colon and so does not match again; a new value beginning with 5
    // would be found for ever.
    for (std::size_t at; (at = all.find("\"bagLimit\":5")) != std::string::npos;)
        all.replace(at, 12, "\"bagLimit\":10");
    std::ofstream(base + "_other.jsonl") << all;
    const SimRun other = Sim({"check", base + "_other.jsonl"});
    // Code 1 means the record could be read but does not hold; code 2 further down means it could
    // not be read.
    EXPECT_EQ(other.code, 1);
    EXPECT_NE(other.err.find("check failed: game "), std::string::npos) << other.err;
    // A game whose rules change after its first hand is no game that was played.
    std::ofstream(base + "_other.jsonl") << Replace(Slurp(base + ".jsonl"), "\"bagLimit\":5", "\"bagLimit\":10");
    const SimRun changed = Sim({"check", base + "_other.jsonl"});
    EXPECT_EQ(changed.code, 1);
    EXPECT_NE(changed.err.find("line 2: game 1 changes its variant or rules mid-game"), std::string::npos)
        << changed.err;
    std::ofstream(base + "_torn.jsonl") << Slurp(base + ".jsonl").substr(0, 900);
    const SimRun torn = Sim({"check", base + "_torn.jsonl"});
    EXPECT_EQ(torn.code, 2);
    EXPECT_NE(torn.err.find("spades-sim check: line 1: "), std::string::npos) << torn.err;

    const SimRun bad = Sim(with({"--rules", base + "_bad.json"}));
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("unknown rule \"spadesFirst\""), std::string::npos) << bad.err;
    const SimRun missing = Sim(with({"--rules", base + "_none.json"}));
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("cannot read the rules file"), std::string::npos) << missing.err;
    // The _none file is not in the list, as it was never written.
    for (const char* f : {"_default.json", "_house.json", "_bad.json", ".jsonl", "_other.jsonl", "_torn.jsonl"})
        std::remove((base + f).c_str());
}

TEST(SimCli, PlayRecordsEveryHand) {
    const std::string path = ::testing::TempDir() + "spades_sim_record_" + std::to_string(::getpid()) + ".jsonl";
    const SimRun r = Sim({"play", "--games", "6", "--variant", "all", "--seed", "9", "--json", "--record", path});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json summary = nlohmann::json::parse(r.out);
    std::istringstream lines(Slurp(path));
    std::string line;
    int count = 0, lastGame = 0;
    while (std::getline(lines, line)) {
        const nlohmann::json hand = nlohmann::json::parse(line);
        ++count;
        // Games may take several lines each but must not go backwards; the first comparison is
        // with 0.
        EXPECT_GE(hand["game"].get<int>(), lastGame);
        lastGame = hand["game"].get<int>();
        EXPECT_EQ(hand["plays"].size(), 52u);
    }
    EXPECT_EQ(count, summary["hands"].get<int>());
    // Games are counted from 1 in the record, so the last of 6 is 6, while GameSeed counts them
    // from 0.
    EXPECT_EQ(lastGame, 6);
    // The record changes nothing of the play.
    const SimRun plain = Sim({"play", "--games", "6", "--variant", "all", "--seed", "9", "--json"});
    // The first run's output is used again here, so the timing fields are taken off by hand and
    // not through PlayJson.
    nlohmann::json a = summary, b = nlohmann::json::parse(plain.out);
    for (nlohmann::json* j : {&a, &b}) j->erase("seconds"), j->erase("handsPerSecond");
    EXPECT_EQ(a, b);
    std::remove(path.c_str());
}

TEST(SimCli, AnalyseJudgesEveryCardOfTheSeatInEachHandTheSameEveryRun) {
    const std::string path = ::testing::TempDir() + "spades_sim_analyse_" + std::to_string(::getpid()) + ".jsonl";
    ASSERT_EQ(Sim({"play", "--games", "1", "--variant", "Classic", "--seed", "4", "--record", path}).code, 0);
    // A line that is not a record is named and costs only its hand.
    { std::ofstream(path, std::ios::app) << "{\"game\":1}\n"; }
    // The broken line was added after the real hands. The program still prints those hands, which
    // are read below, and reports the broken one by its message and exit code 2.
    const SimRun r = Sim({"analyse", path, "--seat", "2", "--samples", "4"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("is not a hand record"), std::string::npos) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int hands = 0;
    while (std::getline(lines, line)) {
        const nlohmann::json hand = nlohmann::json::parse(line);
        ++hands;
        EXPECT_EQ(hand["seat"], 2);
        ASSERT_EQ(hand["cards"].size(), 13u);
        for (const auto& card : hand["cards"]) {
            ASSERT_FALSE(card["legal"].empty());
            bool playedIsLegal = false;
            // The card that was played must be among those judged, or its judgement could not be
            // set against the others.
            for (const auto& o : card["legal"]) playedIsLegal = playedIsLegal || o["card"] == card["card"];
            EXPECT_TRUE(playedIsLegal);
        }
        EXPECT_FALSE(hand["bid"]["legal"].empty());
    }
    // Guards the loop above, which would check nothing if no hand had been printed.
    EXPECT_GT(hands, 0);
    // The samples are drawn by chance, but the whole output has to come out the same for the same
    // record and options.
    EXPECT_EQ(Sim({"analyse", path, "--seat", "2", "--samples", "4"}).out, r.out);
    EXPECT_EQ(Sim({"analyse", path, "--seat", "4"}).code, 2);
    EXPECT_EQ(Sim({"analyse", path + ".missing"}).code, 2);
    std::remove(path.c_str());
}

// The record is written in game order whichever thread finished a game first.
TEST(SimCli, PlayRecordIsTheSameOnAnyNumberOfThreads) {
    const std::string base = ::testing::TempDir() + "spades_sim_record_threads_" + std::to_string(::getpid());
    std::string files[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = base + std::to_string(i) + ".jsonl";
        // The two runs differ in the thread count, 1 and then 5, and in the path; everything that
        // decides the games is the same.
        const SimRun r = Sim({"play", "--games", "40", "--variant", "all", "--seed", "31", "--threads", i ? "5" : "1",
                              "--record", path});
        ASSERT_EQ(r.code, 0) << r.err;
        files[i] = Slurp(path);
        std::remove(path.c_str());
    }
    // Two empty files would also be equal, so the comparison needs this first.
    EXPECT_FALSE(files[0].empty());
    EXPECT_EQ(files[0], files[1]);
}

TEST(SimCli, PlayRecordToAFolderThatIsNotThereFails) {
    // The folders of the path do not exist and the program is not expected to make them: it must
    // stop with a message and not play on without a record.
    const SimRun r = Sim({"play", "--games", "1", "--record", ::testing::TempDir() + "no/such/folder/x.jsonl"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot write the record file"), std::string::npos) << r.err;
}

// ---- the saved game's commands

const std::string kSaveFixtures = SPADES_SOURCE_DIR "/tests/fixtures/savegame/";

TEST(SimCli, SaveDecodePrintsTheRealWritersFiles) {
    SimRun r = Sim({"save-decode", kSaveFixtures + "played_120.bin"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["myInfo"], nlohmann::json::parse(R"({"userId": 12345, "username": "Ann Lee", "profileUrl": "7",
        "chip": 1234567, "highestChip": 5000000000})"));
    // The fixture holds 120 to 129 in this order of keys, a different number in every counter, so
    // two counters read in the wrong order would show. The list must therefore keep its order.
    int expected = 120;
    for (const char* key :
         {"partnerGamePlay", "partnerGameWon", "partnerGameNil", "partnerGameBlindNil", "partnerGameNilSuccess",
          "partnerGameBlindNilSuccess", "soloGamePlay", "soloGameWon", "soloGameNil", "soloGameNilSuccess"})
        EXPECT_EQ(j["statistics"][key], expected++) << key;
    r = Sim({"save-decode", kSaveFixtures + "new_profile.bin"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["myInfo"]["username"], "guest-desk");
}

TEST(SimCli, SaveDecodeRejectsHostileFilesWithExitCode2) {
    const char* files[] = {"h00_empty.bin", "h01_lps_length_2gib.bin", "h05_reference_cycle_to_root.bin",
                           "h11_null_multiple_overflow.bin", "h12_inline_nesting_20000.bin"};
    for (const char* f : files) {
        const SimRun r = Sim({"save-decode", kSaveFixtures + "hostile/" + f});
        EXPECT_EQ(r.code, 2) << f;
        EXPECT_EQ(r.out, "") << f;
        // One line here too: the reason is given once, and nothing of a half-read file reaches
        // standard output, as the check above shows.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("not a saved game: "), std::string::npos) << r.err;
    }
    SimRun r = Sim({"save-decode", kSaveFixtures + "no-such-file.bin"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
    // A folder and a FIFO nobody writes to: refused at once, with the reason.
    const std::string fifo = ::testing::TempDir() + "spades_sim_fifo_" + std::to_string(::getpid());
    // Opening a FIFO to read normally blocks until somebody opens it to write. Sim waits without a
    // time limit, so a program that did this would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // kSaveFixtures ends in a slash and is itself a folder, so it serves as the first of the two
    // paths.
    for (const std::string& path : {kSaveFixtures, fifo}) {
        r = Sim({"save-decode", path});
        EXPECT_EQ(r.code, 2) << path;
        EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
    }
    std::remove(fifo.c_str());
    EXPECT_EQ(Sim({"save-decode"}).code, 2);
}

TEST(SimCli, SaveEncodeWritesWhatSaveDecodeReads) {
    const std::string fixture = Slurp(kSaveFixtures + "played_120.bin");
    SimRun decoded = Sim({"save-decode", kSaveFixtures + "played_120.bin"});
    nlohmann::json j = nlohmann::json::parse(decoded.out);
    // The library text is an input of the encoder here: with it in place the output can be
    // compared with the fixture byte for byte, which parsing both sides would not prove.
    j["library"] = "gen, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    SimRun encoded = Sim({"save-encode"}, j.dump());
    ASSERT_EQ(encoded.code, 0) << encoded.err;
    EXPECT_EQ(encoded.out, fixture);  // byte for byte what the real writer wrote

    // From here on the library is left out, and the encoder must manage without it. It must also
    // be gone for the last comparison, as j is expected to equal what the decoder prints.
    j.erase("library");
    // The name has characters of two and three bytes in UTF-8, so a length counted in characters
    // instead of bytes would break the file. INT64_MIN is the lowest value a 64-bit chip count can
    // take.
    j["myInfo"]["username"] = "Zoë 李";
    j["myInfo"]["chip"] = INT64_MIN;
    encoded = Sim({"save-encode"}, j.dump());
    ASSERT_EQ(encoded.code, 0) << encoded.err;
    const std::string path = ::testing::TempDir() + "spades_sim_save_" + std::to_string(::getpid()) + ".bin";
    // The encoded bytes go through a file because save-decode takes a path; binary mode keeps them
    // as they are.
    std::ofstream(path, std::ios::binary) << encoded.out;
    decoded = Sim({"save-decode", path});
    std::remove(path.c_str());
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_EQ(nlohmann::json::parse(decoded.out), j);
}

TEST(SimCli, SaveEncodeRefusesIncompleteRecords) {
    const std::string good =
        R"({"myInfo": {"userId": 1, "username": "A", "profileUrl": "2", "chip": 3, "highestChip": 4},
        "statistics": {"partnerGamePlay": 0, "partnerGameWon": 0, "partnerGameNil": 0, "partnerGameBlindNil": 0,
        "partnerGameNilSuccess": 0, "partnerGameBlindNilSuccess": 0, "soloGamePlay": 0, "soloGameWon": 0,
        "soloGameNil": 0, "soloGameNilSuccess": 0}})";
    // The unchanged record has to be accepted first, otherwise the refusals below could come from
    // something other than the one change.
    ASSERT_EQ(Sim({"save-encode"}, good).code, 0);
    // The quotes in the patterns matter: "chip" with its opening quote does not match inside
    // "highestChip", and "soloGameNil" with its closing quote leaves "soloGameNilSuccess" alone.
    // 2147483648 is 2^31, one past a signed 32-bit number, and 9223372036854775808 is 2^63, one
    // past a signed 64-bit one. A chip count of "3" in quotes is refused and not converted.
    const BadInput cases[] = {
        {"save-encode", "{", "not valid JSON"},
        {"save-encode", Replace(good, "\"chip\": 3", "\"chip\": \"3\""), "\"myInfo.chip\" must be a whole number"},
        {"save-encode", Replace(good, "\"userId\": 1", "\"userId\": 2147483648"), "\"myInfo.userId\""},
        {"save-encode", Replace(good, "\"chip\": 3", "\"chip\": 9223372036854775808"), "within 64 bits"},
        {"save-encode", Replace(good, "\"soloGameNil\": 0,", ""), "missing \"soloGameNil\""},
        {"save-encode", Replace(good, "\"username\": \"A\"", "\"username\": null"), "must be text"},
    };
    for (const BadInput& c : cases) {
        const SimRun r = Sim({c.command}, c.input);
        EXPECT_EQ(r.code, 2) << c.words;
        EXPECT_EQ(r.out, "") << c.words;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << "expected \"" << c.words << "\", got: " << r.err;
    }
}

}  // namespace
