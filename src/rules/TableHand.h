#pragma once
// The hand in play, owned by the table scene: the four seat records, the trick, the leader
// and spades-broken, kept as one live TableState that the robots' choices, the user's
// playable cards and the winning card's tint all read. Every card comes in through Play,
// the user's and the robots' alike; the screens only animate what it reports. It also keeps
// the hand's record (`--record`).
#include <array>
#include <optional>
#include <vector>

#include "core/Records.h"
#include "rules/ExpertRobot.h"
#include "rules/HandRecord.h"
#include "rules/RuleSet.h"
#include "rules/TableState.h"

namespace spades {

// What one card did to the hand.
struct PlayReport {
    bool played = false;         // false: not the seat's turn, or not a card it may play; nothing changed
    bool brokeSpades = false;    // the hand's first spade
    bool trickComplete = false;  // the fourth card of the trick
    int winner = -1;             // seat winning the trick so far (its taker once complete)
};

// A trick gathered to its taker: the four cards by the seat that played them.
struct CompletedTrick {
    std::array<SPADESCARD*, kSeatCount> bySeat{};
    int winner = -1;
};

class TableHand {
public:
    // The seats' records of this hand (SpadesPlayUI.PlayersData), indexed by seat; empty
    // until the first hand is set up. Read only: every change goes through the operations.
    const std::vector<TableUserData>& Seats() const { return seats_; }
    // For a fixture that builds a position by hand (preset cards, bids, tricks made) before
    // StartHand; the game itself begins hands with NewHand.
    std::vector<TableUserData>& SeatsForSetup() { return seats_; }
    // The trick in progress in the order played (SpadesDistributUI.FourDeckCardList).
    const std::vector<SPADESCARD*>& Trick() const { return trick_; }
    // The seat that leads the trick in progress (SpadesDistributUI.First_Turn).
    int Leader() const { return leader_; }
    const int& LeaderRef() const { return leader_; }
    const TableState& State() const { return state_; }
    // The state as a decision for `seat` sees it: the live state with `seat` to move.
    TableState StateFor(int seat) const;
    bool SpadesBroken() const { return state_.spadesBroken; }
    const bool& SpadesBrokenFlag() const { return state_.spadesBroken; }
    // The card winning the trick so far; nullptr for an empty trick.
    const SPADESCARD* WinningCard() const;
    int TrickWinner() const { return state_.HighSeat(); }

    // A hand begins: fresh seat records (the totals and bags carried on from the last hand's
    // unless it is the game's first), `dealt` given to the seats with their spade counts and
    // ace-of-spades flags, then StartHand.
    void NewHand(Varient variant, int dealer, const std::array<std::vector<SPADESCARD*>, kSeatCount>& dealt,
                 bool firstOfGame, const RuleSet& rules = {});
    // After the deal: the seats' cards, bids and flags as the records hold them, an empty
    // trick, spades unbroken (open from the start by that house rule), the seat after the
    // dealer to bid and lead first. `rules`: the table's house rules.
    void StartHand(Varient variant, int dealer, const RuleSet& rules = {});
    // The rules the hand is played and scored by, as its variant plays them.
    const VariantRules& Rules() const { return rules_; }
    // A seat's bidding turn has begun; then its bid (0 is nil; blind only for the user).
    void BeginBid(int seat);
    void SetBid(int seat, int bid, bool blind = false);
    // Plays `card` for `seat`: it leaves the seat's hand and joins the trick.
    PlayReport Play(int seat, SPADESCARD& card);
    // Gathers the complete trick to its winner (one more trick made, the winner leads);
    // returns the winner, or -1 (nothing changed) when the trick is not complete.
    int CollectTrick();
    // Scores the played hand by its variant's scheme: the seats' records become the scored
    // ones (totals carried on), and the record gets the bids and scores. Needs four seats.
    HandScores ScoreHand();
    const HandRecord& Record() const { return record_; }
    // The last trick gathered this hand; nothing before the first.
    const std::optional<CompletedTrick>& LastTrick() const { return lastTrick_; }
    // What every seat has seen of this hand (the expert robot reads it).
    const PlayHistory& History() const { return history_; }

private:
    std::vector<TableUserData> seats_;
    std::vector<SPADESCARD*> trick_;
    int leader_ = 0;
    TableState state_;
    VariantRules rules_;
    HandRecord record_;
    std::optional<CompletedTrick> lastTrick_;
    PlayHistory history_;
};

}  // namespace spades
