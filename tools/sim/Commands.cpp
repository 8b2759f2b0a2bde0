/*
 * Answers single questions put as JSON text, such as which card or bid a robot picks or what a
 * hand scores, checks streams of recorded hands, and turns saved games into JSON and back. JSON
 * input is handled inside Guarded: small readers each take one value, test its type and range, and
 * throw InputError at the first thing wrong, which Guarded turns into a message and an exit code.
 * The code after the readers can therefore rely on values in range and test only how they fit
 * together. A result goes to `out` after the reading has succeeded, so refused input leaves no
 * partial answer there. The commands share no state, and each builds its table, record or save
 * afresh.
 */
#include "sim/Commands.h"

#include <array>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Helpers.h"
#include "core/Random.h"
#include "core/RecordsJson.h"
#include "core/SaveGame.h"
#include "core/Seats.h"
#include "rules/Bidding.h"
#include "rules/RobotMove.h"
#include "rules/Scoring.h"
#include "rules/TableState.h"
#include "sim/GameChecker.h"

namespace spades::sim {
namespace {

using json = nlohmann::json;

// Its own type lets Guarded tell messages written here for the user from the JSON library's
// exceptions; the text is printed as it stands after the command name.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

json ParseObject(std::string_view input) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value and gets
    // the short message below.
    json j = json::parse(input.begin(), input.end(), nullptr, false);
    if (j.is_discarded()) throw InputError("input is not valid JSON");
    if (!j.is_object()) throw InputError("input is not a JSON object");
    return j;
}

// The reference points into `o`, so `o` must outlive it; the callers keep the parsed object in a
// local for the whole command. A key that is present with a null value is returned as found, and
// the type test of the next reader refuses it.
const json& Required(const json& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end()) throw InputError(std::string("missing \"") + key + "\"");  // our own key names
    return *it;
}

// Absent and null both mean "not given".
const json* Optional(const json& o, const char* key) {
    const auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

// `what` names the value in the messages. `hi` must not be negative, because the first comparison
// converts it to unsigned. A number written as 3.0 is a floating-point value in JSON terms and is
// refused.
int GetInt(const json& v, const std::string& what, int lo, int hi) {
    if (!v.is_number_integer()) throw InputError(what + " must be a whole number");
    // An unsigned JSON number of 2^63 or more would wrap to a negative int64.
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(hi))
        throw InputError(what + " is " + std::to_string(v.get<uint64_t>()) + ", not within " + std::to_string(lo) +
                         ".." + std::to_string(hi));
    // Any unsigned value still here is at most `hi`, so the conversion cannot wrap. Without the
    // test above, 18446744073709551615 would be reported as -1.
    const int64_t x = v.get<int64_t>();
    if (x < lo || x > hi)
        throw InputError(what + " is " + std::to_string(x) + ", not within " + std::to_string(lo) + ".." +
                         std::to_string(hi));
    return int(x);
}

bool GetBool(const json& v, const std::string& what) {
    if (!v.is_boolean()) throw InputError(what + " must be true or false");
    return v.get<bool>();
}

// A `size` of 0 means any length, an empty list included; callers that pass 0 check the length
// themselves where it matters.
const json& GetArray(const json& v, const std::string& what, std::size_t size) {
    if (!v.is_array()) throw InputError(what + " must be a list");
    if (size && v.size() != size) throw InputError(what + " must hold " + std::to_string(size) + " entries");
    return v;
}

Varient GetVariant(const json& o) {
    const json& v = Required(o, "variant");
    if (!v.is_string()) throw InputError("\"variant\" must be a name");
    const std::optional<Varient> variant = VariantFromName(v.get<std::string>());
    if (!variant) throw InputError("unknown variant " + QuotedForMessage(v.get<std::string>()));
    return *variant;
}

// A question without a seed uses 1, not a random one, so asking it again starts the generator from
// the same point.
uint64_t GetSeed(const json& o) {
    const json* v = Optional(o, "seed");
    if (!v) return 1;
    // The parser stores whole numbers from 0 up as unsigned and negative ones as signed, so this
    // one test refuses negatives, fractions and text while allowing the full 64-bit range.
    if (!v->is_number_unsigned()) throw InputError("\"seed\" must be a whole number, 0 or more");
    return v->get<uint64_t>();
}

// Adds a named card to `into`, refusing unknown names and cards already seen anywhere.
Card TakeCard(const json& v, const std::string& where, CardMask& seen) {
    if (!v.is_string()) throw InputError(where + " holds something that is not a card name");
    const std::string name = v.get<std::string>();
    const std::optional<Card> c = ParseCardName(name);
    if (!c) throw InputError("unknown card name " + QuotedForMessage(name) + " in " + where);
    if (seen & CardBit(*c)) throw InputError("card " + name + " is in two places");
    // The bit is recorded only after the duplicate test, and `seen` belongs to the caller: its
    // scope decides how far apart two copies of a card are still noticed.
    seen |= CardBit(*c);
    return *c;
}

// One `seen` runs through all four hands, so a card held by two seats is refused, and it stays
// filled for the caller to go on with. `exactSize` 0 leaves the hand sizes unchecked.
std::array<CardMask, kSeatCount> GetHands(const json& o, CardMask& seen, int exactSize) {
    const json& hands = GetArray(Required(o, "hands"), "\"hands\"", kSeatCount);
    std::array<CardMask, kSeatCount> out{};
    for (int s = 0; s < kSeatCount; ++s) {
        const std::string where = "the hand of seat " + std::to_string(s);
        const json& hand = GetArray(hands[std::size_t(s)], where, 0);
        for (const json& card : hand) out[std::size_t(s)] |= CardBit(TakeCard(card, where, seen));
        if (exactSize > 0 && CountCards(out[std::size_t(s)]) != exactSize)
            throw InputError(where + " holds " + std::to_string(CountCards(out[std::size_t(s)])) + " cards, not " +
                             std::to_string(exactSize));
    }
    return out;
}

std::array<int, kSeatCount> GetSeatInts(const json& o, const char* key, int lo, int hi) {
    const json& v = GetArray(Required(o, key), std::string("\"") + key + "\"", kSeatCount);
    std::array<int, kSeatCount> out{};
    for (int s = 0; s < kSeatCount; ++s)
        out[std::size_t(s)] =
            GetInt(v[std::size_t(s)], std::string("\"") + key + "\" of seat " + std::to_string(s), lo, hi);
    return out;
}

// Only the unsigned case needs a range test, since a signed JSON number is already held as int64.
// A whole number too large even for uint64 is parsed as floating point and fails the first test.
int64_t GetInt64(const json& v, const std::string& what) {
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)))
        throw InputError(what + " must be a whole number within 64 bits");
    return v.get<int64_t>();
}

int32_t GetInt32(const json& v, const std::string& what) { return int32_t(GetInt(v, what, INT32_MIN, INT32_MAX)); }

std::string GetText(const json& v, const std::string& what) {
    if (!v.is_string()) throw InputError(what + " must be text");
    return v.get<std::string>();
}

const json& GetRecord(const json& o, const char* key) {
    const json& v = Required(o, key);
    if (!v.is_object()) throw InputError(std::string("\"") + key + "\" must be an object");
    return v;
}

// The optional "rules" of a question: the game's own rules when absent.
RuleSet GetRules(const json& o) {
    const json* r = Optional(o, "rules");
    // This gives a default RuleSet, not an empty optional: callers always have rules to pass to
    // RulesFor.
    if (!r) return {};
    std::string why;
    const std::optional<RuleSet> given = RuleSetFromJson(*r, why);
    if (!given) throw InputError("\"rules\": " + why);
    return *given;
}

// Runs `body` and returns its exit code, or reports the two kinds of input error under the
// command's name and returns kExitBadInput. Other exceptions pass through to the caller.
template <class F>
int Guarded(const char* command, std::ostream& err, F&& body) {
    try {
        return body();
    } catch (const InputError& e) {
        err << "spades-sim " << command << ": " << e.what() << "\n";
        return kExitBadInput;
    } catch (const json::exception& e) {
        err << "spades-sim " << command << ": unreadable input (" << QuotedForMessage(e.what(), 200) << ")\n";
        return kExitBadInput;
    }
}

}  // namespace

// The input shows the hands as they are now, without the cards on the table. After checking that
// such a position can occur, the code rebuilds the start of the trick and replays it, so the robot
// sees a state reached by PlayCard.
int RunRobotCard(std::string_view input, std::ostream& out, std::ostream& err) {
    return Guarded("robot-card", err, [&] {
        const json o = ParseObject(input);
        const Varient variant = GetVariant(o);
        const int seat = GetInt(Required(o, "seat"), "\"seat\"", 0, kSeatCount - 1);
        CardMask seen = 0;
        // Size 0 here: the right sizes depend on the trick, which is read below. The filled `seen`
        // goes on to the trick cards, so a card on the table cannot also be in a hand.
        const std::array<CardMask, kSeatCount> hands = GetHands(o, seen, 0);
        const std::array<int, kSeatCount> bids = GetSeatInts(o, "bids", 0, kMaxBid);
        const std::array<int, kSeatCount> made = GetSeatInts(o, "made", 0, kHandSize);

        // The trick so far: consecutive seats ending just before the seat to play.
        const json* trickJson = Optional(o, "trick");
        std::array<Card, kTrickSize> trickCards{};
        std::array<int, kTrickSize> trickSeats{};
        int k = 0;
        if (trickJson) {
            const json& t = GetArray(*trickJson, "\"trick\"", 0);
            // A full trick would leave nobody to play; this limit also keeps `k` inside the two
            // arrays.
            if (t.size() >= std::size_t(kTrickSize)) throw InputError("a trick in progress holds at most 3 cards");
            for (const json& entry : t) {
                if (!entry.is_object())
                    throw InputError("every entry of \"trick\" must be {\"seat\": ..., \"card\": ...}");
                const std::string where = "card " + std::to_string(k + 1) + " of the trick";
                trickSeats[std::size_t(k)] = GetInt(Required(entry, "seat"), "\"seat\" of " + where, 0, kSeatCount - 1);
                trickCards[std::size_t(k)] = TakeCard(Required(entry, "card"), where, seen);
                if (k > 0 && trickSeats[std::size_t(k)] != NextSeat(trickSeats[std::size_t(k - 1)]))
                    throw InputError(where + " is played by seat " + std::to_string(trickSeats[std::size_t(k)]) +
                                     ", but seat " + std::to_string(NextSeat(trickSeats[std::size_t(k - 1)])) +
                                     " plays after seat " + std::to_string(trickSeats[std::size_t(k - 1)]));
                ++k;
            }
        }
        // With no card on the table the seat to play is itself the leader.
        const int leader = k > 0 ? trickSeats[0] : seat;
        // Seats wrap round: with leader 2 and three cards played, (2 + 3) % 4 makes seat 1 the
        // next to play.
        if (k > 0 && seat != (leader + k) % kSeatCount)
            throw InputError("seat " + std::to_string(seat) + " is not the next to play: seat " +
                             std::to_string((leader + k) % kSeatCount) + " is");

        // Seats that have played to this trick hold one card fewer than the rest.
        const int n = CountCards(hands[std::size_t(seat)]);
        // The seat to play needs at least one card, or the robot would have nothing to choose
        // from.
        bool sizesOk = n >= 1;
        for (int i = 0; i < kSeatCount; ++i) {
            const int s = (leader + i) % kSeatCount;
            // Counting starts at the leader, so the first `k` seats are those that have played.
            // With n = 5 and two cards on the table, the leader and the next seat must hold 4, and
            // the other two 5.
            const int want = i < k ? n - 1 : n;
            if (CountCards(hands[std::size_t(s)]) != want) sizesOk = false;
        }
        if (!sizesOk) {
            std::string sizes;
            for (int s = 0; s < kSeatCount; ++s)
                sizes += (s ? ", " : "") + std::to_string(CountCards(hands[std::size_t(s)]));
            throw InputError("hand sizes " + sizes + " cannot occur with a trick of " + std::to_string(k) +
                             " card(s) and seat " + std::to_string(seat) + " to play");
        }
        // The trick in progress does not count: a seat to play with 5 cards left means 13 - 5 = 8
        // finished tricks, and "made" must add up to 8.
        const int tricksDone = kHandSize - n;
        int madeSum = 0;
        for (int m : made) madeSum += m;
        if (madeSum != tricksDone)
            throw InputError("\"made\" adds up to " + std::to_string(madeSum) + ", but " + std::to_string(tricksDone) +
                             " tricks have been taken");

        // A spade in no hand was played: earlier (spades were broken before this trick) or
        // in this trick (which broke them).
        CardMask held = 0, inTrick = 0;
        for (CardMask h : hands) held |= h;
        for (int i = 0; i < k; ++i) inTrick |= CardBit(trickCards[std::size_t(i)]);
        const bool spadePlayedBefore = ((held | inTrick) & kSpadeMask) != kSpadeMask;
        // The two flags differ when the first spade lies in this trick: with twelve spades held
        // and one on the table, spadePlayedBefore is false and `broken` is true. The caller's
        // "spadesBroken" describes the table now, so it is compared with `broken`; the replay
        // below starts before the trick and needs the other flag.
        const bool broken = (held & kSpadeMask) != kSpadeMask;
        if (const json* b = Optional(o, "spadesBroken")) {
            if (GetBool(*b, "\"spadesBroken\"") != broken)
                throw InputError(broken ? "\"spadesBroken\" is false, but a spade has been played"
                                        : "\"spadesBroken\" is true, but no spade has been played");
        }

        // From here on the input is consistent, apart from the rules and seed, which are still
        // read below and can still be refused.
        TableState st;
        st.variant = variant;
        st.hands = hands;
        for (int s = 0; s < kSeatCount; ++s) {
            SetBid(st, s, bids[std::size_t(s)]);
            st.made[std::size_t(s)] = int8_t(made[std::size_t(s)]);
        }
        // Gives the cards on the table back to the seats that played them, so that all four hold
        // `n` cards again, as when the trick began.
        for (int i = 0; i < k; ++i)
            st.hands[std::size_t(trickSeats[std::size_t(i)])] |= CardBit(trickCards[std::size_t(i)]);
        // Spades open from the first lead by that house rule, as at the deal.
        st.spadesBroken = spadePlayedBefore || RulesFor(GetRules(o), variant).spadesLeadAnyTime;
        // The turn must start at the leader, as PlayCard is given cards without seats. After `k`
        // plays it is the turn of `seat`, which the checks above have made sure of.
        st.turn = int8_t(leader);
        for (int i = 0; i < k; ++i) PlayCard(st, trickCards[std::size_t(i)]);

        Random rng(GetSeed(o));
        out << CardName(SpadesRobotMove::RobotChooseCard(st, seat, rng)) << "\n";
        return kExitOk;
    });
}

// Asks for the bid of one seat in a full deal. Thirteen cards in each of four hands with no card
// twice accounts for the whole deck.
int RunRobotBid(std::string_view input, std::ostream& out, std::ostream& err) {
    return Guarded("robot-bid", err, [&] {
        const json o = ParseObject(input);
        const Varient variant = GetVariant(o);
        const int seat = GetInt(Required(o, "seat"), "\"seat\"", 0, kSeatCount - 1);
        CardMask seen = 0;
        TableState st;
        st.variant = variant;
        st.hands = GetHands(o, seen, kHandSize);
        // GetSeatInts would refuse null, which here marks a seat that has not bid yet, so the list
        // is read entry by entry.
        const json& bids = GetArray(Required(o, "bids"), "\"bids\"", kSeatCount);
        for (int s = 0; s < kSeatCount; ++s) {
            const json& b = bids[std::size_t(s)];
            // Skipping SetBid leaves the seat undecided, which is different from a bid of 0.
            if (b.is_null()) continue;
            SetBid(st, s, GetInt(b, "the bid of seat " + std::to_string(s), 0, kMaxBid));
        }
        // Only the asked seat has to be undecided; the others may have bid or not in any
        // combination, and their order is not checked.
        if (st.bidDecided[std::size_t(seat)])
            throw InputError("seat " + std::to_string(seat) + " has already bid (its bid must be null)");
        Random rng(GetSeed(o));
        out << RobotBidSelectionCalculation(st, seat, rng, RulesFor(GetRules(o), variant)) << "\n";
        return kExitOk;
    });
}

int RunEvaluate(std::string_view input, std::ostream& out, std::ostream& err) {
    return Guarded("evaluate", err, [&] {
        const json o = ParseObject(input);
        const json& handJson = GetArray(Required(o, "hand"), "\"hand\"", 0);
        CardMask hand = 0;
        // `hand` is both the set being filled and the list of cards seen. TakeCard has already set
        // the bit, so the |= changes nothing more, and a repeated card is refused.
        for (const json& card : handJson) hand |= CardBit(TakeCard(card, "\"hand\"", hand));
        if (CountCards(hand) != kHandSize)
            throw InputError("\"hand\" holds " + std::to_string(CountCards(hand)) + " cards, not 13");
        // Thirteen given draws from 1 to 9 take the place of the random generator, which lets a
        // caller fix the outcome. In this branch "seed" is not read at all.
        if (const json* d = Optional(o, "draws")) {
            const json& draws = GetArray(*d, "\"draws\"", kHandSize);
            std::array<int, kHandSize> values{};
            for (int i = 0; i < kHandSize; ++i)
                values[std::size_t(i)] = GetInt(draws[std::size_t(i)], "draw " + std::to_string(i + 1), 1, 9);
            out << BidSelectionNormal(hand, std::span<const int>(values)) << "\n";
            return kExitOk;
        }
        Random rng(GetSeed(o));
        out << BidSelectionNormal(hand, rng) << "\n";
        return kExitOk;
    });
}

// Scores one finished hand on top of the totals carried into it, and says whether the game is over
// after it.
int RunScore(std::string_view input, std::ostream& out, std::ostream& err) {
    return Guarded("score", err, [&] {
        const json o = ParseObject(input);
        const Varient variant = GetVariant(o);
        HandScoreInput in;
        const std::array<int, kSeatCount> bids = GetSeatInts(o, "bids", 0, kMaxBid);
        const std::array<int, kSeatCount> made = GetSeatInts(o, "made", 0, kHandSize);
        int madeSum = 0;
        for (int m : made) madeSum += m;
        // A finished hand has handed out all its tricks, so anything but 13 is a mistyped hand.
        if (madeSum != kHandSize) throw InputError("\"made\" adds up to " + std::to_string(madeSum) + ", not 13");
        for (int s = 0; s < kSeatCount; ++s) {
            in.bid[std::size_t(s)] = bids[std::size_t(s)];
            in.made[std::size_t(s)] = made[std::size_t(s)];
        }
        if (const json* b = Optional(o, "blindNil")) {
            const json& flags = GetArray(*b, "\"blindNil\"", kSeatCount);
            for (int s = 0; s < kSeatCount; ++s) {
                in.blindNil[std::size_t(s)] =
                    GetBool(flags[std::size_t(s)], "\"blindNil\" of seat " + std::to_string(s));
                // A blind nil is still a bid of 0, so a flag beside a bid of 3, say, contradicts
                // itself.
                if (in.blindNil[std::size_t(s)] && in.bid[std::size_t(s)] != 0)
                    throw InputError("seat " + std::to_string(s) + " bid blind nil, so its bid must be 0");
            }
        }
        // One limit for the running totals and for the two game limits further down.
        constexpr int kTotalRange = 1000000;
        if (Optional(o, "totalBags")) {
            const std::array<int, kSeatCount> v = GetSeatInts(o, "totalBags", 0, kTotalRange);
            for (int s = 0; s < kSeatCount; ++s) in.totalBags[std::size_t(s)] = v[std::size_t(s)];
        }
        if (Optional(o, "totalPoints")) {
            const std::array<int, kSeatCount> v = GetSeatInts(o, "totalPoints", -kTotalRange, kTotalRange);
            for (int s = 0; s < kSeatCount; ++s) in.totalPoints[std::size_t(s)] = v[std::size_t(s)];
        }
        if (variant != Varient::Solo) {
            // A side's totals are one number written into both partners' records.
            for (int s = 0; s < 2; ++s) {
                // Seats 0 and 2 are partners, and so are 1 and 3, so two passes cover both sides.
                if (in.totalBags[std::size_t(s)] != in.totalBags[std::size_t(s + 2)] ||
                    in.totalPoints[std::size_t(s)] != in.totalPoints[std::size_t(s + 2)])
                    throw InputError("partners " + std::to_string(s) + " and " + std::to_string(s + 2) +
                                     " must carry the same totals in a partnership variant");
            }
        }
        // `o` is const, and operator[] on a const object must not be given an absent key; the
        // Optional test has to come first. Null counts as absent and gives the default.
        const int minTrick =
            Optional(o, "minTrick") ? GetInt(o["minTrick"], "\"minTrick\"", -kTotalRange, kTotalRange) : -100;
        const int maxTrick =
            Optional(o, "maxTrick") ? GetInt(o["maxTrick"], "\"maxTrick\"", -kTotalRange, kTotalRange) : 100;

        // Blind nil can be judged only now, since whether it is allowed depends on the variant and
        // the rules together.
        const VariantRules played = RulesFor(GetRules(o), variant);
        for (int s = 0; s < kSeatCount; ++s)
            if (in.blindNil[std::size_t(s)] && !played.blindNil)
                throw InputError("seat " + std::to_string(s) + " bid blind nil, which the rules do not allow");

        const HandScores scored = ScoreHand(in, variant, played);
        nlohmann::ordered_json result;
        result["hands"] = nlohmann::ordered_json::array();
        for (const HandData& h : scored) result["hands"].push_back(h);
        // Uses the scored hand, with this hand's points already added, not the totals from the
        // input.
        result["gameOver"] = isResultDeclared(scored, variant, minTrick, maxTrick, played.upperLimitOnly);
        out << result.dump(2) << "\n";
        return kExitOk;
    });
}

namespace {

// One record line back into the hand it was written from. Cards are read as they stand, so
// a card dealt twice or played by the wrong seat is the checker's to find.
HandRecord ReadRecordLine(const json& o, Varient& variant, RuleSet& rules, int& game) {
    variant = GetVariant(o);
    game = GetInt(Required(o, "game"), "\"game\"", 1, INT32_MAX);
    HandRecord h;
    h.dealer = int8_t(GetInt(Required(o, "dealer"), "\"dealer\"", 0, kSeatCount - 1));
    h.firstSeat = int8_t(GetInt(Required(o, "firstSeat"), "\"firstSeat\"", 0, kSeatCount - 1));
    const json& hands = GetArray(Required(o, "hands"), "\"hands\"", kSeatCount);
    for (int s = 0; s < kSeatCount; ++s) {
        // A fresh `seen` for each seat lets a card dealt to two seats through, for CheckHand to
        // report. A card twice in one hand is refused here, because the mask would merge the two
        // copies and hide the fault.
        CardMask seen = 0;
        for (const json& c : GetArray(hands[std::size_t(s)], "the hand of seat " + std::to_string(s), 0))
            h.dealt[std::size_t(s)] |= CardBit(TakeCard(c, "the hand of seat " + std::to_string(s), seen));
    }
    const std::array<int, kSeatCount> bids = GetSeatInts(o, "bids", 0, kMaxBid);
    const json& blind = GetArray(Required(o, "blindNil"), "\"blindNil\"", kSeatCount);
    for (int s = 0; s < kSeatCount; ++s) {
        h.bids[std::size_t(s)] = int8_t(bids[std::size_t(s)]);
        h.blindNil[std::size_t(s)] = GetBool(blind[std::size_t(s)], "\"blindNil\" of seat " + std::to_string(s));
    }
    const json& plays = GetArray(Required(o, "plays"), "\"plays\"", 0);
    if (plays.size() > std::size_t(kDeckSize)) throw InputError("\"plays\" holds more than 52 cards");
    for (const json& p : plays) {
        const json& pair = GetArray(p, "a play", 2);
        // Starting empty for each play lets a card played twice into the record; a shared mask
        // would turn that into an input error before the checker saw it.
        CardMask seen = 0;
        h.AddPlay(GetInt(pair[0], "a play's seat", 0, kSeatCount - 1), TakeCard(pair[1], "a play", seen));
    }
    const json& tricks = GetArray(Required(o, "tricks"), "\"tricks\"", 0);
    // Bounds the index `t` into h.winners below. A shorter list is accepted and leaves the
    // remaining winners at their defaults.
    if (tricks.size() > std::size_t(kTricksPerHand)) throw InputError("\"tricks\" holds more than 13 winners");
    for (std::size_t t = 0; t < tricks.size(); ++t)
        h.winners[t] = int8_t(GetInt(tricks[t], "a trick's winner", 0, kSeatCount - 1));
    const json& scores = GetArray(Required(o, "scores"), "\"scores\"", kSeatCount);
    for (int s = 0; s < kSeatCount; ++s) {
        const json& d = scores[std::size_t(s)];
        if (!d.is_object()) throw InputError("the score of seat " + std::to_string(s) + " must be an object");
        HandData& x = h.scored[std::size_t(s)];
        // Pairs each JSON key with the address of its field in `x`, so all eight scores pass
        // through the same presence, type and 32-bit range tests. A new score field needs a line
        // here.
        for (auto [key, field] : {std::pair{"Bid", &x.Bid},
                                  {"Made", &x.Made},
                                  {"RoundBags", &x.RoundBags},
                                  {"Bonus", &x.Bonus},
                                  {"RoundPoints", &x.RoundPoints},
                                  {"BagPenalty", &x.BagPenalty},
                                  {"TotalBags", &x.TotalBags},
                                  {"TotalPoints", &x.TotalPoints}})
            *field = GetInt32(Required(d, key), std::string("\"") + key + "\" of seat " + std::to_string(s));
    }
    std::string why;
    // Required, unlike in a question: a recorded hand must say which rules it was played by, and
    // no default is assumed.
    const std::optional<RuleSet> named = RuleSetFromJson(Required(o, "rules"), why);
    if (!named) throw InputError("\"rules\": " + why);
    rules = *named;
    return h;
}

}  // namespace

// Reads records one by one, groups them into games and checks each hand as it arrives. It stops at
// the first trouble: kExitBadInput for a line that cannot be read, kExitCheckFailed for a hand
// that reads well but breaks the checks.
int RunCheck(std::istream& in, std::ostream& out, std::ostream& err) {
    GameRecord game;
    // Limits are not recorded: only Quick's one hand ends a game by itself.
    game.minTrick = INT32_MIN;
    game.maxTrick = INT32_MAX;
    int gameNumber = 0, games = 0, lineNumber = 0;
    int64_t hands = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Only a completely empty line is skipped; one holding just spaces goes on to the parser
        // and ends the run as bad input.
        if (line.empty()) continue;
        Varient variant = Varient::Classic;
        RuleSet rules;
        int number = 0;
        HandRecord h;
        const std::string label = "check: line " + std::to_string(lineNumber);
        const std::string where = "spades-sim " + label;
        const int code = Guarded(label.c_str(), err, [&] {
            h = ReadRecordLine(ParseObject(line), variant, rules, number);
            return kExitOk;
        });
        if (code != kExitOk) return code;
        // Record numbers start at 1 and gameNumber at 0, so the first record opens a game. A
        // change of number opens the next one; the same number with another variant or other rules
        // is a fault.
        if (number != gameNumber || variant != game.variant || !(rules == game.rules)) {
            if (number == gameNumber) {
                err << where << ": game " << number << " changes its variant or rules mid-game\n";
                return kExitCheckFailed;
            }
            gameNumber = number;
            ++games;
            game.variant = variant;
            game.rules = rules;
            // Hands of the previous game must go, so that hand numbers restart at 1 and CheckHand
            // gets only hands of this game.
            game.hands.clear();
        }
        // Added before the check, because CheckHand takes the game and an index into it, and so
        // has the earlier hands at its disposal.
        game.hands.push_back(h);
        ++hands;
        if (const std::optional<CheckFailure> f = CheckHand(game, game.hands.size() - 1)) {
            err << where << ": check failed: game " << number << ", hand " << game.hands.size() << ": " << f->what
                << "\n";
            return kExitCheckFailed;
        }
    }
    out << hands << " hands of " << games << " games checked: no fault\n";
    return kExitOk;
}

// The input is binary, so failure is reported through the decoder's result and not by InputError.
// The two top-level keys are the same that save-encode asks for.
int RunSaveDecode(std::span<const uint8_t> bytes, std::ostream& out, std::ostream& err) {
    const SaveDecodeResult decoded = DecodeSaveData(bytes);
    if (!decoded.data) {
        err << "spades-sim save-decode: not a saved game: " << decoded.error << "\n";
        return kExitBadInput;
    }
    nlohmann::ordered_json j;
    j["myInfo"] = decoded.data->myInfo;
    j["statistics"] = decoded.data->statistics;
    out << j.dump(2) << "\n";
    return kExitOk;
}

// Every field of both objects is required: a misspelt or forgotten key stops the command instead
// of quietly saving a default value.
int RunSaveEncode(std::string_view input, std::ostream& out, std::ostream& err) {
    return Guarded("save-encode", err, [&] {
        const json o = ParseObject(input);
        SAVEDATA data;
        const json& info = GetRecord(o, "myInfo");
        data.myInfo.userId = GetInt32(Required(info, "userId"), "\"myInfo.userId\"");
        data.myInfo.username = GetText(Required(info, "username"), "\"myInfo.username\"");
        data.myInfo.profileUrl = GetText(Required(info, "profileUrl"), "\"myInfo.profileUrl\"");
        data.myInfo.chip = GetInt64(Required(info, "chip"), "\"myInfo.chip\"");
        data.myInfo.highestChip = GetInt64(Required(info, "highestChip"), "\"myInfo.highestChip\"");
        const json& stats = GetRecord(o, "statistics");
        Statistics& s = data.statistics;
        // Ties each key to a field inside `data`, so the loop below fills the save directly.
        // `data` must stay in place until then.
        const std::pair<const char*, int32_t*> counters[] = {
            {"partnerGamePlay", &s.partnerGamePlay},
            {"partnerGameWon", &s.partnerGameWon},
            {"partnerGameNil", &s.partnerGameNil},
            {"partnerGameBlindNil", &s.partnerGameBlindNil},
            {"partnerGameNilSuccess", &s.partnerGameNilSuccess},
            {"partnerGameBlindNilSuccess", &s.partnerGameBlindNilSuccess},
            {"soloGamePlay", &s.soloGamePlay},
            {"soloGameWon", &s.soloGameWon},
            {"soloGameNil", &s.soloGameNil},
            {"soloGameNilSuccess", &s.soloGameNilSuccess},
        };
        for (const auto& [key, field] : counters)
            *field = GetInt32(Required(stats, key), std::string("\"statistics.") + key + "\"");
        // The usual library name stands unless the input gives another; null counts as not given.
        std::string library(kSaveGameLibrary);
        if (const json* l = Optional(o, "library")) library = GetText(*l, "\"library\"");
        const std::vector<uint8_t> bytes = EncodeSaveData(data, library);
        // Raw bytes with no line end added, so `out` should be a binary stream where the platform
        // translates line ends.
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The input was good if this point is reached, so a failed stream gets kExitCheckFailed
        // and not the bad-input code.
        return out ? kExitOk : kExitCheckFailed;
    });
}

}  // namespace spades::sim
