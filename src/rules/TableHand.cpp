/*
 * Keeps two pictures of one hand in step: the seats' records with their card pointers, and the
 * compact state the rules read. StartHand builds the state from the records, after which bids,
 * plays and gathered tricks are written to both. A hand runs through its bids, then four Play
 * calls and one CollectTrick per trick, and ends in ScoreHand, which reads bids and tricks from
 * the records, not from the state.
 */
#include "rules/TableHand.h"

#include <algorithm>

#include "core/Seats.h"
#include "rules/TableRecords.h"

namespace spades {

// Works on a copy, so asking for a seat out of turn leaves the live turn alone.
TableState TableHand::StateFor(int seat) const {
    TableState s = state_;
    s.turn = int8_t(seat);
    return s;
}

const SPADESCARD* TableHand::WinningCard() const {
    if (state_.trickCount == 0) return nullptr;
    // The state knows the winning card by number alone, so its record is found by comparing
    // numbers across the trick.
    for (const SPADESCARD* c : trick_)
        if (c && CardOf(*c) == state_.HighCard()) return c;
    return nullptr;
}

void TableHand::NewHand(Varient variant, int dealer, const std::array<std::vector<SPADESCARD*>, kSeatCount>& dealt,
                        bool firstOfGame, const RuleSet& rules) {
    // The size test covers a hand begun while no seat records exist yet, even when it is not the
    // game's first.
    if (firstOfGame || seats_.size() != std::size_t(kSeatCount)) {
        seats_.assign(kSeatCount, TableUserData());
    } else {
        std::vector<TableUserData> next;
        next.reserve(kSeatCount);
        // Just handDetail is handed on, which after ScoreHand holds the scored totals; the old
        // cards and flags are not passed.
        for (const TableUserData& seat : seats_) next.emplace_back(seat.handDetail);
        seats_ = std::move(next);
    }
    for (std::size_t s = 0; s < seats_.size(); ++s) {
        TableUserData& seat = seats_[s];
        seat.player_cards = dealt[s];
        SortCardList(seat.player_cards);
        seat.spadeCount = int32_t(std::count_if(seat.player_cards.begin(), seat.player_cards.end(),
                                                [](const SPADESCARD* c) { return c->isSpade(); }));
        seat.playerHaveK_1 = std::any_of(seat.player_cards.begin(), seat.player_cards.end(),
                                         [](const SPADESCARD* c) { return c->card_name == "K-14"; });
    }
    StartHand(variant, dealer, rules);
}

void TableHand::StartHand(Varient variant, int dealer, const RuleSet& rules) {
    leader_ = NextSeat(dealer);
    trick_.clear();
    lastTrick_.reset();
    // Must come before the state is built, which takes its opening spadesBroken from these rules.
    rules_ = RulesFor(rules, variant);
    state_ = MakeTableState(variant, seats_, {}, rules_.spadesLeadAnyTime, leader_);
    record_ = HandRecord();
    history_.Reset(leader_);
    record_.dealer = int8_t(dealer);
    record_.firstSeat = int8_t(leader_);
    // Copied now because the state's hands lose their cards as they are played.
    record_.dealt = state_.hands;
}

void TableHand::BeginBid(int seat) {
    if (seat < 0 || seat >= kSeatCount || std::size_t(seat) >= seats_.size()) return;
    seats_[std::size_t(seat)].bid_decide = true;
    state_.bidDecided[std::size_t(seat)] = true;
}

void TableHand::SetBid(int seat, int bid, bool blind) {
    if (seat < 0 || seat >= kSeatCount || std::size_t(seat) >= seats_.size()) return;
    TableUserData& record = seats_[std::size_t(seat)];
    record.handDetail.Bid = bid;
    // The flag is raised here but not lowered, and the state copies it from the record, so setting
    // the bid again without `blind` keeps a blind nil blind.
    if (blind) record.isBidnil = true;
    state_.bid[std::size_t(seat)] = int8_t(bid);
    state_.blindNil[std::size_t(seat)] = record.isBidnil;
}

PlayReport TableHand::Play(int seat, SPADESCARD& card) {
    PlayReport report;
    const Card c = CardOf(card);
    // Every test comes before the first change, so a refused card returns the default report. A
    // full trick is refused until it is collected.
    if (seat < 0 || seat >= kSeatCount || std::size_t(seat) >= seats_.size() || state_.turn != seat ||
        state_.trickCount >= kTrickSize || c == kNoCard || !IsLegalPlay(state_, seat, c))
        return report;
    // The history is given the state as it stood before this card, so this must stay ahead of
    // PlayCard.
    history_.Note(state_, seat, c);
    auto& cards = seats_[std::size_t(seat)].player_cards;
    cards.erase(std::remove(cards.begin(), cards.end(), &card), cards.end());
    // From here `_deckindex` names the seat that played the card, which is how MakeTableState
    // reads it.
    card._deckindex = seat;
    trick_.push_back(&card);
    report.played = true;
    report.brokeSpades = PlayCard(state_, c);
    report.trickComplete = state_.trickCount == kTrickSize;
    report.winner = state_.HighSeat();
    // The records' own flag follows the one rule.
    for (SPADESCARD* t : trick_) t->isHigh = CardOf(*t) == state_.HighCard();
    record_.AddPlay(seat, c);
    return report;
}

int TableHand::CollectTrick() {
    // Worked out first, since gathering sets trickCount back to 0. With playCount at 8, 8 / 4 - 1
    // gives 1, the second trick's slot.
    const int trick = state_.trickCount == kTrickSize ? record_.playCount / kTrickSize - 1 : -1;
    CompletedTrick done;
    for (std::size_t i = 0; i < trick_.size() && i < std::size_t(kTrickSize); ++i) {
        // Play appends to trick_ and to the state's trick together, so index i means the same card
        // in both.
        const int seat = state_.trickSeat[i];
        if (seat >= 0 && seat < kSeatCount) done.bySeat[std::size_t(seat)] = trick_[i];
    }
    // The qualifier picks the free function on the state; the bare name would find this method.
    const int winner = spades::CollectTrick(state_);
    if (winner < 0) return -1;
    done.winner = winner;
    lastTrick_ = done;
    ++seats_[std::size_t(winner)].handDetail.Made;
    trick_.clear();
    leader_ = winner;
    if (trick >= 0 && trick < kTricksPerHand) record_.winners[std::size_t(trick)] = int8_t(winner);
    return winner;
}

HandScores TableHand::ScoreHand() {
    HandScores hands{};
    std::array<bool, kSeatCount> blindNil{};
    for (std::size_t s = 0; s < std::size_t(kSeatCount) && s < seats_.size(); ++s) {
        hands[s] = seats_[s].handDetail;
        blindNil[s] = seats_[s].isBidnil;
        record_.bids[s] = int8_t(hands[s].Bid);
        record_.blindNil[s] = blindNil[s];
    }
    const HandScores scored = spades::ScoreHand(ScoreInputFrom(hands, blindNil), state_.variant, rules_);
    // The scored totals replace the records' own, ready for NewHand to carry into the next hand.
    for (std::size_t s = 0; s < std::size_t(kSeatCount) && s < seats_.size(); ++s) seats_[s].handDetail = scored[s];
    record_.scored = scored;
    return scored;
}

}  // namespace spades
