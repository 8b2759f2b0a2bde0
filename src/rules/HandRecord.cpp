#include "rules/HandRecord.h"

#include <nlohmann/json.hpp>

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

void HandRecordWriter::Write(Varient variant, int game, int hand, const HandRecord& record, const VariantRules& rules) {
    WriteLine(HandRecordLine(variant, game, hand, record, rules));
}

void HandRecordWriter::WriteLine(const std::string& line) {
    out_ << line << '\n';
    out_.flush();
}

}  // namespace spades
