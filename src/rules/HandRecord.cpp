#include "rules/HandRecord.h"

#include <nlohmann/json.hpp>

#include "rules/Bidding.h"
#include "rules/CardSet.h"

#include "core/RecordsJson.h"

namespace spades {

std::string HandRecordLine(Varient variant, int game, int hand, const HandRecord& record) {
    return HandRecordLine(variant, game, hand, record, StandardRulesFor(variant));
}

std::string HandRecordLine(Varient variant, int game, int hand, const HandRecord& record, const VariantRules& rules) {
    nlohmann::ordered_json j;
    j["game"] = game;
    j["hand"] = hand;
    j["variant"] = std::string(VariantName(variant));
    j["dealer"] = int(record.dealer);
    j["firstSeat"] = int(record.firstSeat);
    nlohmann::ordered_json hands = nlohmann::ordered_json::array();
    for (CardMask m : record.dealt) {
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        for (CardMask rest = m; rest; rest &= rest - 1) names.push_back(CardName(LowestCard(rest)));
        hands.push_back(std::move(names));
    }
    j["hands"] = std::move(hands);
    nlohmann::ordered_json bids = nlohmann::ordered_json::array();
    for (int8_t b : record.bids) bids.push_back(int(b));
    j["bids"] = std::move(bids);
    j["blindNil"] = record.blindNil;
    nlohmann::ordered_json plays = nlohmann::ordered_json::array();
    for (int i = 0; i < record.playCount && i < kDeckSize; ++i)
        plays.push_back({int(record.seats[std::size_t(i)]), CardName(record.cards[std::size_t(i)])});
    j["plays"] = std::move(plays);
    nlohmann::ordered_json tricks = nlohmann::ordered_json::array();
    for (int t = 0; t < record.playCount / kTrickSize && t < kTricksPerHand; ++t)
        tricks.push_back(int(record.winners[std::size_t(t)]));
    j["tricks"] = std::move(tricks);
    nlohmann::ordered_json scores = nlohmann::ordered_json::array();
    for (const HandData& d : record.scored) {
        nlohmann::ordered_json s;
        to_json(s, d);
        scores.push_back(std::move(s));
    }
    j["scores"] = std::move(scores);
    j["rules"] = VariantRulesToJson(rules);
    return j.dump();
}

namespace {

// Reads one field; throws the message a bad line reports.
struct LineError {
    std::string what;
};

int IntIn(const nlohmann::json& j, const char* key, int lo, int hi) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) throw LineError{std::string("\"") + key + "\" is not a number"};
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) throw LineError{std::string("\"") + key + "\" is out of range"};
    return int(v);
}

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

int32_t ScoreField(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) throw LineError{std::string("score \"") + key + "\" is missing"};
    const int64_t v = it->get<int64_t>();
    if (v < INT32_MIN / 2 || v > INT32_MAX / 2) throw LineError{std::string("score \"") + key + "\" is out of range"};
    return int32_t(v);
}

}  // namespace

std::optional<ParsedHandRecord> ParseHandRecordLine(std::string_view line, std::string& error) {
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
            if (!bids[s].is_number_integer() || bids[s].get<int64_t>() < 0 || bids[s].get<int64_t>() > kMaxBid)
                throw LineError{"a bid is out of range"};
            if (!blind[s].is_boolean()) throw LineError{"\"blindNil\" is not a list of true or false"};
            r.bids[s] = int8_t(bids[s].get<int>());
            r.blindNil[s] = blind[s].get<bool>();
        }
        const auto playsIt = j.find("plays");
        if (playsIt == j.end() || !playsIt->is_array() || playsIt->size() > std::size_t(kDeckSize))
            throw LineError{"\"plays\" is not a list of at most 52"};
        out.rules = StandardRulesFor(out.variant);
        if (const auto rulesIt = j.find("rules"); rulesIt != j.end()) {
            std::string why;
            const auto named = RuleSetFromJson(*rulesIt, why);
            if (!named) throw LineError{"\"rules\": " + why};
            out.rules = RulesFor(*named, out.variant);
        }
        // Replayed as the rules allow, so who played and who took each trick are checked.
        TableState st;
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
            if (seat != st.turn || !TryPlayCard(st, c))
                throw LineError{"play " + std::to_string(r.playCount + 1) + " is not one the rules allow"};
            r.AddPlay(seat, c);
            if (st.trickCount == kTrickSize) r.winners[std::size_t(trick++)] = int8_t(CollectTrick(st));
        }
        const auto tricksIt = j.find("tricks");
        if (tricksIt == j.end() || !tricksIt->is_array() || tricksIt->size() != std::size_t(trick))
            throw LineError{"\"tricks\" does not list each trick played"};
        for (std::size_t t = 0; t < std::size_t(trick); ++t)
            if (!(*tricksIt)[t].is_number_integer() || (*tricksIt)[t].get<int>() != r.winners[t])
                throw LineError{"\"tricks\" names a winner the cards do not"};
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
        error = e.what();
    }
    return std::nullopt;
}

void HandRecordWriter::Write(Varient variant, int game, int hand, const HandRecord& record, const VariantRules& rules) {
    out_ << HandRecordLine(variant, game, hand, record, rules) << '\n';
    out_.flush();
}

}  // namespace spades
