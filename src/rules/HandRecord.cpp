/*
 * Turns a played hand into one line of compact JSON and reads such a line back. Writing goes
 * through a bare pointer into room grown beforehand at the end of the caller's string, which is
 * cut to the written length before the rules text follows. Reading parses a JSON tree, checks
 * types and ranges, then replays the plays on a fresh table, so seats and trick winners are
 * compared with what the rules produce. A failure inside the reader travels as a private exception
 * and leaves as nullopt with a message.
 */
#include "rules/HandRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/RecordsJson.h"
#include "rules/Bidding.h"
#include "rules/CardSet.h"
#include "rules/RuleSet.h"

namespace spades {

namespace {

// The longest line: 52 dealt and 52 played names, 8 numbers per score of at most 11
// characters each, and the rest well under a kilobyte.
constexpr std::size_t kLongestLine = 4096;

// Writes into room made beforehand, so no append checks the capacity.
struct Out {
    // The next byte to write. Nothing here knows where the room ends, so whoever sets p must have
    // kLongestLine bytes behind it.
    char* p;
    template <std::size_t N>
    void Lit(const char (&text)[N]) {
        // N counts the literal's closing null, which must not reach the line: "true" has N = 5 and
        // copies 4 bytes.
        std::memcpy(p, text, N - 1);
        p += N - 1;
    }
    void Char(char c) { *p++ = c; }
    void Int(int v) {
        if (v >= 0 && v < 10) {
            *p++ = char('0' + v);
            return;
        }
        // Twelve bytes always suffice: the longest int, -2147483648, takes eleven characters.
        p = std::to_chars(p, p + 12, v).ptr;
    }
    // Card names are letters, a dash and digits ("none" off the deck): nothing to escape.
    // Each is kept quoted in eight bytes and stored with one copy.
    void Name(Card c) {
        // One entry per card plus a last one for anything off the deck. The size is kept beside
        // the text because names differ in length while the copy does not.
        struct Quoted {
            std::array<std::array<char, 8>, kDeckSize + 1> text{};
            std::array<uint8_t, kDeckSize + 1> size{};
            Quoted() {
                for (int k = 0; k <= kDeckSize; ++k) {
                    const std::string q = '"' + CardName(Card(k)) + '"';
                    std::memcpy(text[std::size_t(k)].data(), q.data(), std::min<std::size_t>(q.size(), 8));
                    size[std::size_t(k)] = uint8_t(std::min<std::size_t>(q.size(), 8));
                }
            }
        };
        // Built on the first call and shared by later ones; the language makes this initialisation
        // happen once even with several threads.
        static const Quoted names;
        const std::size_t k = c < kDeckSize ? std::size_t(c) : std::size_t(kDeckSize);
        // Copies eight bytes whatever the length, then advances by the real one. "none" with its
        // quotes is six bytes, so the two spare bytes are overwritten by the next write. The room
        // must therefore reach a little past the text itself.
        std::memcpy(p, names.text[k].data(), 8);
        p += names.size[k];
    }
};

}  // namespace

// Written by hand, not through a JSON tree: the simulator writes a line per hand at a
// million hands a second, and the tree's allocations were most of its cost. The bytes
// are the compact JSON a tree would dump (the tests hold it to that).
void AppendHandRecordLine(std::string& out, Varient variant, int game, int hand, const HandRecord& record,
                          std::string_view rulesJson) {
    // Text already in out stays, and the line starts after it. The pointer is taken only after the
    // resize, which may move the buffer; for the same reason rulesJson must not point into out.
    const std::size_t start = out.size();
    out.resize(start + kLongestLine);
    Out o{out.data() + start};
    o.Lit("{\"game\":");
    o.Int(game);
    o.Lit(",\"hand\":");
    o.Int(hand);
    o.Lit(",\"variant\":\"");
    const std::string_view name = VariantName(variant);
    // The cap of 32 bytes keeps the name within the room that kLongestLine allows for. It is
    // copied without JSON escaping, so variant names must not need it.
    std::memcpy(o.p, name.data(), std::min<std::size_t>(name.size(), 32));
    o.p += std::min<std::size_t>(name.size(), 32);
    o.Lit("\",\"dealer\":");
    o.Int(record.dealer);
    o.Lit(",\"firstSeat\":");
    o.Int(record.firstSeat);
    o.Lit(",\"hands\":[");
    for (std::size_t s = 0; s < record.dealt.size(); ++s) {
        if (s) o.Char(',');
        o.Char('[');
        bool first = true;
        // Each step clears the lowest set bit, so cards come out in ascending card number, not in
        // the order dealt: a mask of 0b10110 gives cards 1, 2 and 4. An empty mask gives [].
        for (CardMask rest = record.dealt[s]; rest; rest &= rest - 1) {
            if (!first) o.Char(',');
            first = false;
            o.Name(LowestCard(rest));
        }
        o.Char(']');
    }
    o.Lit("],\"bids\":[");
    for (std::size_t s = 0; s < record.bids.size(); ++s) {
        if (s) o.Char(',');
        o.Int(record.bids[s]);
    }
    o.Lit("],\"blindNil\":[");
    for (std::size_t s = 0; s < record.blindNil.size(); ++s) {
        if (s) o.Char(',');
        if (record.blindNil[s]) {
            o.Lit("true");
        } else {
            o.Lit("false");
        }
    }
    o.Lit("],\"plays\":[");
    // The second bound keeps the reads inside the arrays and the text inside kLongestLine,
    // whatever playCount says.
    for (int i = 0; i < record.playCount && i < kDeckSize; ++i) {
        if (i) o.Char(',');
        o.Char('[');
        o.Int(record.seats[std::size_t(i)]);
        o.Char(',');
        o.Name(record.cards[std::size_t(i)]);
        o.Char(']');
    }
    o.Lit("],\"tricks\":[");
    // Only full tricks have a winner: 10 plays in tricks of 4 list two. The reader expects this
    // same count.
    for (int t = 0; t < record.playCount / kTrickSize && t < kTricksPerHand; ++t) {
        if (t) o.Char(',');
        o.Int(record.winners[std::size_t(t)]);
    }
    o.Lit("],\"scores\":[");
    for (std::size_t s = 0; s < record.scored.size(); ++s) {
        const HandData& d = record.scored[s];
        if (s) o.Char(',');
        o.Lit("{\"Bid\":");
        o.Int(d.Bid);
        o.Lit(",\"Made\":");
        o.Int(d.Made);
        o.Lit(",\"RoundBags\":");
        o.Int(d.RoundBags);
        o.Lit(",\"Bonus\":");
        o.Int(d.Bonus);
        o.Lit(",\"RoundPoints\":");
        o.Int(d.RoundPoints);
        o.Lit(",\"BagPenalty\":");
        o.Int(d.BagPenalty);
        o.Lit(",\"TotalBags\":");
        o.Int(d.TotalBags);
        o.Lit(",\"TotalPoints\":");
        o.Int(d.TotalPoints);
        o.Char('}');
    }
    o.Lit("],\"rules\":");
    // Drops the unwritten tail first, or the rules would land after it. From here the string grows
    // by itself, so the length of the rules is not part of kLongestLine.
    out.resize(std::size_t(o.p - out.data()));
    out += rulesJson;
    out += '}';
}

std::string HandRecordLine(Varient variant, int game, int hand, const HandRecord& record) {
    return HandRecordLine(variant, game, hand, record, StandardRulesFor(variant));
}

std::string HandRecordLine(Varient variant, int game, int hand, const HandRecord& record, const VariantRules& rules) {
    std::string out;
    // The rules are dumped anew on each call; a caller writing many hands under the same rules
    // saves that by dumping once and using AppendHandRecordLine.
    AppendHandRecordLine(out, variant, game, hand, record, VariantRulesToJson(rules).dump());
    return out;
}

namespace {

// Reads one field; throws the message a bad line reports.
struct LineError {
    // Not derived from std::exception, so it needs its own catch. Throwing it lets the helpers
    // below return plain values instead of passing an error along.
    std::string what;
};

// Both bounds are inclusive. The value is compared as 64 bits before it is narrowed, so 3000000000
// is reported as out of range instead of wrapping to a negative int. A number with a fraction
// part, even 3.0, is refused.
int IntIn(const nlohmann::json& j, const char* key, int lo, int hi) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) throw LineError{std::string("\"") + key + "\" is not a number"};
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) throw LineError{std::string("\"") + key + "\" is out of range"};
    return int(v);
}

// The result refers into j, so it is valid only as long as j lives.
const nlohmann::json& ArrayIn(const nlohmann::json& j, const char* key, std::size_t size) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != size)
        throw LineError{std::string("\"") + key + "\" is not a list of " + std::to_string(size)};
    return *it;
}

Card CardIn(const nlohmann::json& v) {
    if (!v.is_string()) throw LineError{"a card is not a name"};
    const auto c = ParseCardName(v.get<std::string>());
    if (!c) throw LineError{"\"" + v.get<std::string>() + "\" is not a card"};
    return *c;
}

// Half the 32-bit range is the limit, so the sum of two accepted fields still fits: 1073741823
// twice is 2147483646.
int32_t ScoreField(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) throw LineError{std::string("score \"") + key + "\" is missing"};
    const int64_t v = it->get<int64_t>();
    if (v < INT32_MIN / 2 || v > INT32_MAX / 2) throw LineError{std::string("score \"") + key + "\" is out of range"};
    return int32_t(v);
}

}  // namespace

std::optional<ParsedHandRecord> ParseHandRecordLine(std::string_view line, std::string& error) {
    // The false makes bad JSON come back as a discarded value instead of an exception, which is
    // why this can stand outside the try.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    try {
        ParsedHandRecord out;
        const auto variantIt = j.find("variant");
        const auto variant = variantIt != j.end() && variantIt->is_string()
                                 ? VariantFromName(variantIt->get<std::string>())
                                 : std::nullopt;
        if (!variant) throw LineError{"\"variant\" is not a variant"};
        out.variant = *variant;
        out.game = IntIn(j, "game", 0, INT32_MAX);
        out.hand = IntIn(j, "hand", 0, INT32_MAX);
        HandRecord& r = out.record;
        r.dealer = int8_t(IntIn(j, "dealer", 0, kSeatCount - 1));
        r.firstSeat = int8_t(IntIn(j, "firstSeat", 0, kSeatCount - 1));
        const auto& hands = ArrayIn(j, "hands", kSeatCount);
        // Shared by the four hands, so a card repeated in another seat's hand is caught as well as
        // one repeated in the same hand.
        CardMask seen = 0;
        for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
            if (!hands[s].is_array() || hands[s].size() != std::size_t(kHandSize))
                throw LineError{"a hand does not hold 13 cards"};
            for (const auto& name : hands[s]) {
                const Card c = CardIn(name);
                if (Holds(seen, c)) throw LineError{"a card is dealt twice"};
                seen |= CardBit(c);
                r.dealt[s] |= CardBit(c);
            }
        }
        const auto& bids = ArrayIn(j, "bids", kSeatCount);
        const auto& blind = ArrayIn(j, "blindNil", kSeatCount);
        for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
            // The type is tested before the value is read, and the range before it is narrowed to
            // int8_t below.
            if (!bids[s].is_number_integer() || bids[s].get<int64_t>() < 0 || bids[s].get<int64_t>() > kMaxBid)
                throw LineError{"a bid is out of range"};
            if (!blind[s].is_boolean()) throw LineError{"\"blindNil\" is not a list of true or false"};
            r.bids[s] = int8_t(bids[s].get<int>());
            r.blindNil[s] = blind[s].get<bool>();
        }
        // A shorter list is accepted, so a hand broken off early can be read. The upper limit
        // matters because AddPlay silently drops what goes past the deck.
        const auto playsIt = j.find("plays");
        if (playsIt == j.end() || !playsIt->is_array() || playsIt->size() > std::size_t(kDeckSize))
            throw LineError{"\"plays\" is not a list of at most 52"};
        // These stand when the line has no "rules". They must be settled before the replay, which
        // reads them.
        out.rules = StandardRulesFor(out.variant);
        if (const auto rulesIt = j.find("rules"); rulesIt != j.end()) {
            std::string why;
            const auto named = RuleSetFromJson(*rulesIt, why);
            if (!named) throw LineError{"\"rules\": " + why};
            out.rules = RulesFor(*named, out.variant);
        }
        // Replayed as the rules allow, so who played and who took each trick are checked.
        TableState st;
        // Starting with spades already broken is how the rule that they may be led at any time
        // reaches the replay.
        st.spadesBroken = out.rules.spadesLeadAnyTime;
        st.variant = out.variant;
        st.hands = r.dealt;
        st.turn = r.firstSeat;
        for (int s = 0; s < kSeatCount; ++s) SetBid(st, s, r.bids[std::size_t(s)], r.blindNil[std::size_t(s)]);
        int trick = 0;
        for (const auto& play : *playsIt) {
            if (!play.is_array() || play.size() != 2 || !play[0].is_number_integer())
                throw LineError{"a play is not [seat, card]"};
            const int seat = play[0].get<int>();
            const Card c = CardIn(play[1]);
            // The seat is compared first, so a play out of turn never touches the table. playCount
            // has not yet grown, hence the + 1: a refused opening play is reported as play 1.
            if (seat != st.turn || !TryPlayCard(st, c))
                throw LineError{"play " + std::to_string(r.playCount + 1) + " is not one the rules allow"};
            r.AddPlay(seat, c);
            // The winner is worked out from the cards; the line's own list is only compared with
            // it afterwards. A trick left incomplete at the end adds no winner.
            if (st.trickCount == kTrickSize) r.winners[std::size_t(trick++)] = int8_t(CollectTrick(st));
        }
        const auto tricksIt = j.find("tricks");
        if (tricksIt == j.end() || !tricksIt->is_array() || tricksIt->size() != std::size_t(trick))
            throw LineError{"\"tricks\" does not list each trick played"};
        for (std::size_t t = 0; t < std::size_t(trick); ++t)
            if (!(*tricksIt)[t].is_number_integer() || (*tricksIt)[t].get<int>() != r.winners[t])
                throw LineError{"\"tricks\" names a winner the cards do not"};
        // Scores are checked for type and range and kept as written; they are not recomputed from
        // the replay.
        const auto& scores = ArrayIn(j, "scores", kSeatCount);
        for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
            const auto& o = scores[s];
            if (!o.is_object()) throw LineError{"a score is not an object"};
            HandData& h = r.scored[s];
            h.Bid = ScoreField(o, "Bid");
            h.Made = ScoreField(o, "Made");
            h.RoundBags = ScoreField(o, "RoundBags");
            h.Bonus = ScoreField(o, "Bonus");
            h.RoundPoints = ScoreField(o, "RoundPoints");
            h.BagPenalty = ScoreField(o, "BagPenalty");
            h.TotalBags = ScoreField(o, "TotalBags");
            h.TotalPoints = ScoreField(o, "TotalPoints");
        }
        return out;
    } catch (const LineError& e) {
        error = e.what;
    } catch (const nlohmann::json::exception& e) {
        // Reached when the JSON library itself throws, for instance on a value of the wrong type.
        // error is set only on failure; a successful read leaves it as the caller had it.
        error = e.what();
    }
    return std::nullopt;
}

void HandRecordWriter::Write(Varient variant, int game, int hand, const HandRecord& record, const VariantRules& rules) {
    out_ << HandRecordLine(variant, game, hand, record, rules) << '\n';
    out_.flush();
}

// Written by length, so the view needs no closing null. Nothing is returned: a failed write shows
// only through Good().
void HandRecordWriter::WriteLines(std::string_view lines) {
    out_.write(lines.data(), std::streamsize(lines.size()));
    out_.flush();
}

}  // namespace spades
