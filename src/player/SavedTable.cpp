/*
 * Turns the game in progress into one JSON text and back, and moves that text in and out of the
 * preferences store. EncodeSavedTable writes the fields as they stand; DecodeSavedTable reads them
 * under the same keys and refuses the whole text at the first value that does not fit. What passes
 * is then played again by RestoreHand on a throwaway deck and hand, so the bids and plays are
 * judged by the hand's own rules. For a stored game, LoadSavedTable ends either in a restored
 * table or in the text moved to a second key and the game counted as left.
 */
#include "player/SavedTable.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/platform/Notices.h"
#include "app/platform/PrefsStore.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/RecordsJson.h"
#include "player/GS.h"
#include "rules/CardSet.h"
#include "rules/TableRecords.h"

namespace spades {

namespace {

using nlohmann::json;

// The numbers go by position, without names. HandDataFrom reads the same eight in the same order,
// so the two must change together, and a changed order needs a new kFormat or older texts would be
// misread.
json HandDataJson(const HandData& h) {
    return json::array({h.Bid, h.Made, h.RoundBags, h.Bonus, h.RoundPoints, h.BagPenalty, h.TotalBags, h.TotalPoints});
}

HandData HandDataFrom(const json& j) {
    // The size comes before any indexing, because operator[] on a const json array does not check
    // its bounds. A value that is not a number makes get throw, which DecodeSavedTable turns into
    // a refusal.
    if (!j.is_array() || j.size() != 8) throw std::runtime_error("a seat's score is not eight numbers");
    HandData h;
    h.Bid = j[0].get<int32_t>();
    h.Made = j[1].get<int32_t>();
    h.RoundBags = j[2].get<int32_t>();
    h.Bonus = j[3].get<int32_t>();
    h.RoundPoints = j[4].get<int32_t>();
    h.BagPenalty = j[5].get<int32_t>();
    h.TotalBags = j[6].get<int32_t>();
    h.TotalPoints = j[7].get<int32_t>();
    return h;
}

Card CardFrom(const json& j) {
    // Throwing on an unknown name lets one bad card in the deck or the plays refuse the whole
    // text.
    const std::optional<Card> c = ParseCardName(j.get<std::string>());
    if (!c) throw std::runtime_error("not a card: " + QuotedForMessage(j.get<std::string>()));
    return *c;
}

bool IsStakeIndexValue(int32_t value, const auto& values) {
    // Exact membership: a value between two listed stakes is refused, not rounded.
    return std::find(values.begin(), values.end(), value) != values.end();
}

void Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
}

}  // namespace

std::string SavedTable::ScoreText() const {
    std::array<int32_t, kSeatCount> totals{};
    // TotalPoints is already a running total, so the last scored hand is enough; adding the hands
    // up would count points twice. Before the first one the totals stay zero and a partnership
    // game shows "0 : 0".
    if (!scoredHands.empty())
        for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) totals[s] = scoredHands.back()[s].TotalPoints;
    if (table._varient == Varient::Solo) {
        std::string text;
        // The separator goes before each seat but the first: 50, 30, 0 and 20 give "50 : 30 : 0 :
        // 20".
        for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) text += (s ? " : " : "") + std::to_string(totals[s]);
        return text;
    }
    // Neighbouring seats are on opposite sides, so seats 0 and 1 stand for the two partnerships.
    return std::to_string(totals[0]) + " : " + std::to_string(totals[1]);
}

std::string SavedTable::Summary() const {
    return std::string(VariantName(table._varient)) + ", boot " + FormatNumber(table.boot_amount) + ", score " +
           ScoreText() + ", hand " + std::to_string(HandNumber());
}

std::string EncodeSavedTable(const SavedTable& t) {
    json j;
    j["format"] = SavedTable::kFormat;
    j["variant"] = std::string(VariantName(t.table._varient));
    j["boot"] = t.table.boot_amount;
    j["min"] = t.table.min_trick;
    j["max"] = t.table.max_trick;
    j["rules"] = RuleSetToJson(t.rules);
    j["robots"] = std::string(RobotKindName(t.robots));
    json seats = json::array();
    for (const SavedSeat& seat : t.seats) {
        json s;
        to_json(s["player"], seat.player);
        s["picture"] = seat.picture;
        seats.push_back(std::move(s));
    }
    j["seats"] = std::move(seats);
    j["pot"] = t.pot;
    j["game"] = t.game;
    j["record"] = t.recordLines;
    json scored = json::array();
    for (const HandScores& hand : t.scoredHands) {
        json h = json::array();
        for (const HandData& d : hand) h.push_back(HandDataJson(d));
        scored.push_back(std::move(h));
    }
    j["scored"] = std::move(scored);
    const HandTally& y = t.tally;
    j["tally"] =
        json::array({y.hands, y.points, y.exactBids, y.nils, y.nilsMade, y.blindNils, y.blindNilsMade, y.bags, y.sets});
    j["handInPlay"] = t.handInPlay;
    json deck = json::array();
    for (Card c : t.deck) deck.push_back(CardName(c));
    j["deck"] = std::move(deck);
    // These three keys are absent between hands. The decoder asks for them under the same flag,
    // since at() throws on a missing key.
    if (t.handInPlay) {
        j["dealer"] = t.dealer;
        json bids = json::array();
        // Each bid becomes a two-element array read back by position; a blind nil is [0,true].
        for (const SavedBid& b : t.bids) bids.push_back({b.bid, b.blind});
        j["bids"] = std::move(bids);
        json plays = json::array();
        for (Card c : t.plays) plays.push_back(CardName(c));
        j["plays"] = std::move(plays);
    }
    j["draws"] = t.draws;
    return j.dump();
}

std::optional<SavedTable> DecodeSavedTable(std::string_view text, std::string* why) {
    SavedTable t;
    // Parse errors, missing keys, wrong types and the checks below all arrive as std::exception,
    // so one catch supplies the reason and the half-filled t is dropped.
    try {
        const json j = json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        // Checked before the other fields, so a text of another format is refused for that reason
        // and not for some key it lacks.
        if (j.at("format").get<int>() != SavedTable::kFormat)
            throw std::runtime_error("saved by another version (format " + j.at("format").dump() + ")");
        const std::optional<Varient> variant = VariantFromName(j.at("variant").get<std::string>());
        if (!variant)
            throw std::runtime_error("no such variant: " + QuotedForMessage(j.at("variant").get<std::string>()));
        t.table._varient = *variant;
        t.table.boot_amount = j.at("boot").get<int32_t>();
        t.table.min_trick = j.at("min").get<int32_t>();
        t.table.max_trick = j.at("max").get<int32_t>();
        if (!IsStakeIndexValue(t.table.boot_amount, Config::_BetValues) ||
            !IsStakeIndexValue(t.table.min_trick, Config::_MinValues) ||
            !IsStakeIndexValue(t.table.max_trick, Config::_MaxValues))
            throw std::runtime_error("a stake no table has");
        std::string rulesError;
        const std::optional<RuleSet> rules = RuleSetFromJson(j.at("rules"), rulesError);
        if (!rules) throw std::runtime_error("house rules this version does not know: " + rulesError);
        t.rules = *rules;
        const std::optional<RobotKind> robots = RobotKindFromName(j.at("robots").get<std::string>());
        if (!robots) throw std::runtime_error("unknown robots");
        t.robots = *robots;
        const json& seats = j.at("seats");
        if (!seats.is_array() || seats.size() != std::size_t(kSeatCount)) throw std::runtime_error("not four seats");
        for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
            if (!seats[s].at("player").is_object()) throw std::runtime_error("a seat without its player");
            from_json(seats[s].at("player"), t.seats[s].player);
            t.seats[s].picture = seats[s].at("picture").get<std::string>();
        }
        // Starts at seat 1 because seat 0 is the user, not a robot; the pairs compared are 1-2,
        // 1-3 and 2-3.
        for (std::size_t a = 1; a < std::size_t(kSeatCount); ++a)
            for (std::size_t b = a + 1; b < std::size_t(kSeatCount); ++b)
                if (t.seats[a].player.userId == t.seats[b].player.userId)
                    throw std::runtime_error("one robot in two seats");
        t.pot = j.at("pot").get<int64_t>();
        // At most one boot per seat: with a boot of 2,000 the pot may be 0 to 8,000. Widening
        // kSeatCount first makes the product 64-bit, so it cannot overflow.
        if (t.pot < 0 || t.pot > int64_t(kSeatCount) * t.table.boot_amount)
            throw std::runtime_error("a pot out of range");
        t.game = j.at("game").get<int>();
        t.recordLines = j.at("record").get<std::vector<std::string>>();
        for (const json& hand : j.at("scored")) {
            if (!hand.is_array() || hand.size() != std::size_t(kSeatCount))
                throw std::runtime_error("a scored hand without four seats");
            HandScores h{};
            for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) h[s] = HandDataFrom(hand[s]);
            t.scoredHands.push_back(h);
        }
        const std::vector<int32_t> tally = j.at("tally").get<std::vector<int32_t>>();
        // The fields are filled by position in the encoder's order, so the count must be right
        // before they are read.
        if (tally.size() != 9) throw std::runtime_error("a tally of the hands that is not nine numbers");
        t.tally = {tally[0], tally[1], tally[2], tally[3], tally[4], tally[5], tally[6], tally[7], tally[8]};
        t.handInPlay = j.at("handInPlay").get<bool>();
        const json& deck = j.at("deck");
        if (!deck.is_array() || deck.size() != std::size_t(kDeckSize)) throw std::runtime_error("not a whole deck");
        // One bit per card met so far. As the deck's size is already right, no repeat also means
        // no card is absent.
        CardMask seen = 0;
        for (std::size_t i = 0; i < std::size_t(kDeckSize); ++i) {
            t.deck[i] = CardFrom(deck[i]);
            if (seen & CardBit(t.deck[i])) throw std::runtime_error("a card twice in the deck");
            seen |= CardBit(t.deck[i]);
        }
        if (t.handInPlay) {
            t.dealer = j.at("dealer").get<int>();
            if (t.dealer < 0 || t.dealer >= kSeatCount) throw std::runtime_error("no such dealer");
            // Only the shape is checked here; the range of a bid, who may bid blind and whether a
            // play is legal are left to RestoreHand.
            for (const json& b : j.at("bids")) t.bids.push_back({b.at(0).get<int>(), b.at(1).get<bool>()});
            for (const json& c : j.at("plays")) t.plays.push_back(CardFrom(c));
        } else if (t.scoredHands.empty()) {
            // With no hand in play the table resumes at a scorecard, which needs at least one
            // scored hand.
            throw std::runtime_error("neither a hand in play nor a scored one");
        }
        t.draws = j.at("draws").get<std::array<uint64_t, 4>>();
        if ((t.draws[0] | t.draws[1] | t.draws[2] | t.draws[3]) == 0) throw std::runtime_error("no random state");
    } catch (const std::exception& e) {
        Fail(why, e.what());
        return std::nullopt;
    }
    // The hand must be one the rules reach.
    Deck scratch;
    InitCards(scratch);
    TableHand hand;
    // RestoreHand writes to its deck and hand even when it ends in false, so this trial uses local
    // ones and keeps only the verdict. A caller that wants the hand set up runs it again on its
    // own.
    if (!RestoreHand(t, scratch, hand, why)) return std::nullopt;
    return t;
}

bool RestoreHand(const SavedTable& t, Deck& deck, TableHand& hand, std::string* why) {
    // The deck in its saved order, each card its own record again: the next shuffle starts
    // from it.
    Deck fresh;
    // Records are looked up in a separate deck, since the target is overwritten slot by slot and
    // could lose a record before it is copied.
    InitCards(fresh);
    for (std::size_t i = 0; i < std::size_t(kDeckSize); ++i) {
        SPADESCARD* card = FindCard(fresh, CardName(t.deck[i]));
        if (!card) {
            Fail(why, "a deck card without its record");
            return false;
        }
        deck[i] = *card;
    }
    // The seats as the last scored hand left them (the scorecard waits), or fresh.
    auto& seats = hand.SeatsForSetup();
    seats.assign(kSeatCount, TableUserData());
    if (!t.scoredHands.empty())
        for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) seats[s].handDetail = t.scoredHands.back()[s];
    if (!t.handInPlay) {
        if (t.scoredHands.empty()) {
            Fail(why, "no scored hand");
            return false;
        }
        return true;
    }
    // Counted before the replay: a fifth bid would come round to a seat that has already bid, and
    // no card may be played before all four bids are in.
    if (t.bids.size() > std::size_t(kSeatCount) || t.plays.size() > std::size_t(kDeckSize) ||
        (!t.plays.empty() && t.bids.size() < std::size_t(kSeatCount))) {
        Fail(why, "more bids or plays than a hand holds");
        return false;
    }
    // The cards are dealt from deck, so its saved order must be in place by now. The fourth
    // argument is true while no hand has been scored, that is, for the game's first hand.
    hand.NewHand(t.table._varient, t.dealer, DealtHands(deck), t.scoredHands.empty(), t.rules);
    int seat = hand.Leader();
    for (const SavedBid& b : t.bids) {
        // Blind is accepted only for a nil from seat 0: a blind 0 from seat 2 is refused, an open
        // 0 from it is not.
        if (b.bid < 0 || b.bid > kMaxBid || (b.blind && (seat != 0 || b.bid != 0))) {
            Fail(why, "a bid no seat can make");
            return false;
        }
        hand.BeginBid(seat);
        hand.SetBid(seat, b.bid, b.blind);
        seat = NextSeat(seat);
    }
    for (Card c : t.plays) {
        // The hand itself says whose turn it is, so the saved plays carry no seat. The card must
        // be among that seat's own; a negative turn finds none and is refused.
        const int turn = hand.State().turn;
        SPADESCARD* card =
            turn >= 0 ? FindRecord(std::span<SPADESCARD* const>(seats[std::size_t(turn)].player_cards), c) : nullptr;
        if (!card || !hand.Play(turn, *card).played) {
            Fail(why, "a card played out of turn or against the rules: " + CardName(c));
            return false;
        }
        // A full trick is gathered at once, so the next saved card opens a new trick, and a text
        // ending on a full trick restores with it gathered.
        if (hand.Trick().size() == std::size_t(kTrickSize)) hand.CollectTrick();
    }
    return true;
}

bool HasSavedTable(const PrefsStore& prefs) { return prefs.HasKey(kSavedTableKey); }

std::optional<SavedTable> LoadSavedTable(GS& gs) {
    if (!HasSavedTable(gs.prefs)) return std::nullopt;
    const std::string text = gs.prefs.GetString(kSavedTableKey);
    // Stays as the reason when the stored value is not a string, because DecodeSavedTable is then
    // not run.
    std::string why = "not a text";
    if (gs.prefs.GetValue(kSavedTableKey) && std::holds_alternative<std::string>(*gs.prefs.GetValue(kSavedTableKey)))
        if (std::optional<SavedTable> table = DecodeSavedTable(text, &why)) return table;
    Log::Warning("The saved game in progress cannot be restored (" + why + "); it is kept as \"" +
                 std::string(kUnreadableTableKey) + "\" and counts as left");
    gs.submitTrackingQuery({"game_left_midway"});
    // Both changes share one commit, so the text moves as a whole, replacing any kept earlier.
    // With the first key gone the next call finds nothing, and the leave is not tracked twice.
    gs.wallet.Commit([text](PrefsStore& s) {
        s.SetString(kUnreadableTableKey, text);
        s.DeleteKey(kSavedTableKey);
    });
    gs.ShowToastMsg(kTableNotRestoredText, ToastDuration::kLong);
    return std::nullopt;
}

void LeaveGameMidway(GS& gs) {
    gs.submitTrackingQuery({"game_left_midway"});
    // Unlike a table that cannot be restored, this one is dropped without a copy.
    gs.wallet.Commit([](PrefsStore& s) { s.DeleteKey(kSavedTableKey); });
}

}  // namespace spades
