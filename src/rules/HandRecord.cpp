#include "rules/HandRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "rules/CardSet.h"
#include "rules/RuleSet.h"

namespace spades {

namespace {

// The longest line: 52 dealt and 52 played names, 8 numbers per score of at most 11
// characters each, and the rest well under a kilobyte.
constexpr std::size_t kLongestLine = 4096;

// Writes into room made beforehand, so no append checks the capacity.
struct Out {
    char* p;
    template <std::size_t N>
    void Lit(const char (&text)[N]) {
        std::memcpy(p, text, N - 1);
        p += N - 1;
    }
    void Char(char c) { *p++ = c; }
    void Int(int v) {
        if (v >= 0 && v < 10) {
            *p++ = char('0' + v);
            return;
        }
        p = std::to_chars(p, p + 12, v).ptr;
    }
    // Card names are letters, a dash and digits ("none" off the deck): nothing to escape.
    // Each is kept quoted in eight bytes and stored with one copy.
    void Name(Card c) {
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
        static const Quoted names;
        const std::size_t k = c < kDeckSize ? std::size_t(c) : std::size_t(kDeckSize);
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
    const std::size_t start = out.size();
    out.resize(start + kLongestLine);
    Out o{out.data() + start};
    o.Lit("{\"game\":");
    o.Int(game);
    o.Lit(",\"hand\":");
    o.Int(hand);
    o.Lit(",\"variant\":\"");
    const std::string_view name = VariantName(variant);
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
    for (int i = 0; i < record.playCount && i < kDeckSize; ++i) {
        if (i) o.Char(',');
        o.Char('[');
        o.Int(record.seats[std::size_t(i)]);
        o.Char(',');
        o.Name(record.cards[std::size_t(i)]);
        o.Char(']');
    }
    o.Lit("],\"tricks\":[");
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
    out.resize(std::size_t(o.p - out.data()));
    out += rulesJson;
    out += '}';
}

std::string HandRecordLine(Varient variant, int game, int hand, const HandRecord& record) {
    return HandRecordLine(variant, game, hand, record, StandardRulesFor(variant));
}

std::string HandRecordLine(Varient variant, int game, int hand, const HandRecord& record, const VariantRules& rules) {
    std::string out;
    AppendHandRecordLine(out, variant, game, hand, record, VariantRulesToJson(rules).dump());
    return out;
}

void HandRecordWriter::Write(Varient variant, int game, int hand, const HandRecord& record, const VariantRules& rules) {
    out_ << HandRecordLine(variant, game, hand, record, rules) << '\n';
    out_.flush();
}

void HandRecordWriter::WriteLines(std::string_view lines) {
    out_.write(lines.data(), std::streamsize(lines.size()));
    out_.flush();
}

}  // namespace spades
