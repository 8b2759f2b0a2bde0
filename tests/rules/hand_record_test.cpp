// The hand record line: what a bug report carries must be enough to replay the hand.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/HandRecord.h"
#include "rules/Simulation.h"

namespace spades {
namespace {

// Plays the recorded cards again from the recorded deal and checks every trick's winner.
void ExpectReplays(const nlohmann::json& line, Varient variant) {
    TableState st;
    st.variant = variant;
    for (int s = 0; s < kSeatCount; ++s) {
        CardMask m = 0;
        for (const auto& name : line["hands"][std::size_t(s)])
            m |= CardBit(ParseCardName(name.get<std::string>()).value());
        st.hands[std::size_t(s)] = m;
    }
    // Only the opening seat is taken from the line. From here the turn is moved by TryPlayCard and
    // CollectTrick alone, which gives the seat check below its meaning.
    st.turn = int8_t(line["firstSeat"].get<int>());
    const auto& plays = line["plays"];
    // The ASSERT macros leave this helper only, so the calling test goes on to its next variant.
    // The count must hold first, because i / 4 below indexes the recorded tricks.
    ASSERT_EQ(plays.size(), 52u);
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const int seat = plays[i][0].get<int>();
        const Card c = ParseCardName(plays[i][1].get<std::string>()).value();
        // TryPlayCard is given no seat, so this is the one place where the recorded seat is
        // compared with the seat whose turn it is.
        ASSERT_EQ(seat, st.turn) << "play " << i;
        ASSERT_TRUE(TryPlayCard(st, c)) << "play " << i << " " << CardName(c) << " is not legal";
        // A full trick is collected before the next card is played. Play 7 is the fourth card of
        // the second trick, and 7 / 4 gives its index 1.
        if (st.trickCount == kTrickSize) {
            EXPECT_EQ(CollectTrick(st), line["tricks"][i / 4].get<int>()) << "trick " << i / 4;
        }
    }
    // These counts were built up by the replay. No bid is set in the replayed state, so points are
    // not compared here.
    for (int s = 0; s < kSeatCount; ++s)
        EXPECT_EQ(int(st.made[std::size_t(s)]), line["scores"][std::size_t(s)]["Made"].get<int>()) << "seat " << s;
}

TEST(HandRecord, ALineHoldsTheWholeHandAndReplays) {
    for (Varient variant : kAllVariants) {
        TableSimulator sim(variant, -250, 250);
        Random rng(7);
        HandRecord record;
        sim.PlayHand(rng, &record);
        const nlohmann::json line = nlohmann::json::parse(HandRecordLine(variant, 2, 3, record));
        EXPECT_EQ(line["game"], 2);
        EXPECT_EQ(line["hand"], 3);
        EXPECT_EQ(line["variant"], std::string(VariantName(variant)));
        // The seat after the dealer opens, wrapping round: dealer 3 gives first seat 0.
        EXPECT_EQ(line["firstSeat"].get<int>(), (line["dealer"].get<int>() + 1) % 4);
        ASSERT_EQ(line["hands"].size(), 4u);
        for (const auto& hand : line["hands"]) EXPECT_EQ(hand.size(), 13u);
        EXPECT_EQ(line["tricks"].size(), 13u);
        for (int s = 0; s < kSeatCount; ++s) {
            EXPECT_EQ(line["bids"][std::size_t(s)].get<int>(), line["scores"][std::size_t(s)]["Bid"].get<int>());
            EXPECT_EQ(line["scores"][std::size_t(s)]["TotalPoints"].get<int>(),
                      record.scored[std::size_t(s)].TotalPoints);
        }
        ExpectReplays(line, variant);
    }
}

// The line is written by hand: it must be the compact JSON a tree dumps, byte for byte,
// with the keys in their order, for whole hands of every variant, an empty record and
// negative totals.
TEST(HandRecord, TheLineIsCompactJsonInItsKeyOrder) {
    std::vector<HandRecord> records;
    for (Varient variant : kAllVariants) {
        TableSimulator sim(variant, -250, 250);
        Random rng(11 + uint64_t(variant));
        // A later growth of the vector can leave the reference from emplace_back dangling, so the
        // pointer is handed over for this one call and not kept.
        for (int h = 0; h < 3; ++h) sim.PlayHand(rng, &records.emplace_back());
    }
    // The last record is a default one with a few fields set by hand, to reach negative numbers,
    // blind nils and a play without a card whatever the simulated hands held.
    records.emplace_back();
    records.back().blindNil = {true, false, true, false};
    records.back().scored[2].TotalPoints = -1234;
    records.back().scored[3].BagPenalty = -100;
    records.back().AddPlay(3, kNoCard);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The variant only cycles and need not be the one the hand was played under: record 1
        // comes from the first variant and is written as the second. Only the form of the line
        // matters here.
        const Varient variant = kAllVariants[i % kAllVariants.size()];
        const std::string line = HandRecordLine(variant, int(i) + 1, 12, records[i]);
        // ordered_json keeps the keys as it read them, where plain json would sort them, and
        // dump() without an argument adds no spaces.
        EXPECT_EQ(line, nlohmann::ordered_json::parse(line).dump()) << "record " << i;
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
        std::vector<std::string> keys;
        for (const auto& [key, value] : j.items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"game", "hand", "variant", "dealer", "firstSeat", "hands", "bids",
                                                  "blindNil", "plays", "tricks", "scores", "rules"}));
        std::vector<std::string> scoreKeys;
        for (const auto& [key, value] : j["scores"][0].items()) scoreKeys.push_back(key);
        EXPECT_EQ(scoreKeys, (std::vector<std::string>{"Bid", "Made", "RoundBags", "Bonus", "RoundPoints", "BagPenalty",
                                                       "TotalBags", "TotalPoints"}));
        for (std::size_t s = 0; s < kSeatCount; ++s) {
            EXPECT_EQ(j["blindNil"][s].get<bool>(), records[i].blindNil[s]);
            EXPECT_EQ(j["scores"][s]["TotalPoints"].get<int>(), records[i].scored[s].TotalPoints);
            EXPECT_EQ(j["scores"][s]["BagPenalty"].get<int>(), records[i].scored[s].BagPenalty);
        }
    }
    EXPECT_EQ(nlohmann::json::parse(HandRecordLine(Varient::Classic, 1, 1, records.back()))["plays"][0][1], "none");
}

TEST(HandRecord, ALineReadsBackAsTheHandAndABadOneIsRefused) {
    TableSimulator sim(Varient::Mirror, -250, 250);
    Random rng(5);
    HandRecord record;
    sim.PlayHand(rng, &record);
    const std::string line = HandRecordLine(Varient::Mirror, 4, 2, record);
    std::string error;
    const auto parsed = ParseHandRecordLine(line, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->variant, Varient::Mirror);
    EXPECT_EQ(parsed->game, 4);
    EXPECT_EQ(parsed->hand, 2);
    // Writing the parsed hand again and comparing the text covers each field the line carries
    // without naming them one by one.
    EXPECT_EQ(HandRecordLine(parsed->variant, 4, 2, parsed->record), line);
    EXPECT_EQ(parsed->rules, StandardRulesFor(Varient::Mirror));
    // House rules come back as they were played.
    RuleSet house;
    house.bagLimit = 5;
    house.blindNil = false;
    const VariantRules played = RulesFor(house, Varient::Mirror);
    const auto withRules = ParseHandRecordLine(HandRecordLine(Varient::Mirror, 4, 2, record, played), error);
    ASSERT_TRUE(withRules) << error;
    EXPECT_EQ(withRules->rules, played);
    // Each edit works on a fresh parse of the good line, so a bad case has just its own change.
    const auto edited = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json j = nlohmann::json::parse(line);
        change(j);
        return j.dump();
    };
    // After the malformed texts, each edit breaks one rule: an unknown variant, a card held by two
    // seats, a hand of 12, a bid above 13, a play by the wrong seat, the opening plays of the
    // second and third tricks exchanged, a wrong trick winner, a missing score field and a dealer
    // that is not a number.
    const std::string bad[] = {
        "",
        "[1,2]",
        "{\"game\":1",
        edited([](nlohmann::json& j) { j["variant"] = "Bridge"; }),
        edited([](nlohmann::json& j) { j["hands"][0][0] = j["hands"][1][0]; }),
        edited([](nlohmann::json& j) { j["hands"][2].erase(0); }),
        edited([](nlohmann::json& j) { j["bids"][1] = 14; }),
        edited([](nlohmann::json& j) { j["plays"][0][0] = (j["plays"][0][0].get<int>() + 1) % 4; }),
        edited([](nlohmann::json& j) { std::swap(j["plays"][4], j["plays"][8]); }),
        edited([](nlohmann::json& j) { j["tricks"][0] = (j["tricks"][0].get<int>() + 1) % 4; }),
        edited([](nlohmann::json& j) { j["scores"][3].erase("TotalPoints"); }),
        edited([](nlohmann::json& j) { j["dealer"] = "north"; }),
    };
    for (const std::string& b : bad) {
        // Cleared each time, so a reason left by the case before cannot stand in for a missing
        // one.
        error.clear();
        EXPECT_FALSE(ParseHandRecordLine(b, error)) << b;
        EXPECT_FALSE(error.empty()) << b;
    }
}

TEST(HandRecord, AnUnfinishedHandListsOnlyWhatWasPlayed) {
    HandRecord record;
    record.AddPlay(1, ParseCardName("L-5").value());
    record.AddPlay(2, ParseCardName("L-9").value());
    const nlohmann::json line = nlohmann::json::parse(HandRecordLine(Varient::Classic, 1, 1, record));
    EXPECT_EQ(line["plays"], nlohmann::json::parse(R"([[1, "L-5"], [2, "L-9"]])"));
    EXPECT_TRUE(line["tricks"].empty());
    for (int i = 0; i < 60; ++i) record.AddPlay(0, 0);  // more than a deck is never kept
    // 62 plays were offered, the two above and these 60, and the count stops at the deck's 52.
    EXPECT_EQ(record.playCount, kDeckSize);
}

TEST(HandRecord, TheWriterPutsOneLinePerHand) {
    std::ostringstream out;
    HandRecordWriter writer(out);
    HandRecord record;
    writer.Write(Varient::Solo, 1, 1, record, StandardRulesFor(Varient::Solo));
    writer.Write(Varient::Solo, 1, 2, record, StandardRulesFor(Varient::Solo));
    // The text is read while the writer is still alive, so both lines must have reached the stream
    // without waiting for its destructor.
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.substr(0, text.find('\n')), HandRecordLine(Varient::Solo, 1, 1, record));
}

}  // namespace
}  // namespace spades
