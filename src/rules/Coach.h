#pragma once
// The coach: judges one seat's bid and cards of a played hand with only what that seat
// could see when it chose (a SeatOnlyView), by the expert's analysis: deals of the unseen
// cards drawn uniformly over what fits the seat's sight and weighted by the bids, each
// card's ending solved exactly. Its draws are seeded from the view alone, so a record
// always gets the same verdicts and the hidden cards cannot change them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/ExpertRobot.h"
#include "rules/HandRecord.h"

namespace spades {

struct CoachSettings {
    int samples = 48;  // deals per card decision
    // Deals per bid decision: each is only played out by the robots, so many are cheap.
    int bidSamples = 480;
    // A choice is marked when its expected value falls this far below the best one's
    // (side points: a trick bid and made is 10).
    double markPoints = 5.0;
    int exactCards = 5;           // the robots play a deal on to this many cards a seat, then it is solved
    int64_t nodeLimit = 2000000;  // per solve; a deal whose ending costs more is skipped
};

// What one legal choice is expected to bring the seat's side.
struct ChoiceValue {
    int choice = 0;     // the card, or the bid
    double tricks = 0;  // the side's tricks for the hand
    double points = 0;  // the side's points less the other side's (SideValue)
};

struct CoachVerdict {
    int trick = 0;                     // 1..13 for a card; 0 for the bid
    int chosen = 0;                    // the card played, or the bid made
    std::vector<ChoiceValue> options;  // every legal choice, in card or bid order
    bool marked = false;
    int better = -1;  // the best choice, when marked
    double tricksLost = 0;
    double pointsLost = 0;

    const ChoiceValue* Find(int choice) const;
};

struct HandAnalysis {
    int seat = 0;
    std::optional<CoachVerdict> bid;  // empty for a blind nil (made without looking)
    std::vector<CoachVerdict> cards;  // the seat's decisions in play order
    int MarkedCount() const;
};

// Each legal card of the view's seat (its turn), every card of a run valued as the run.
std::vector<ChoiceValue> JudgeCards(const SeatOnlyView& view, const CoachSettings& settings);
// Each bid the view's seat may make (its bidding turn).
std::vector<ChoiceValue> JudgeBids(const SeatOnlyView& view, const CoachSettings& settings);
// The verdict on `chosen` among `options` (marked past the threshold).
CoachVerdict Verdict(int trick, int chosen, std::vector<ChoiceValue> options, const CoachSettings& settings);

// One decision of a played hand as its seat saw it: its bid (trick 0) or a card.
struct CoachQuestion {
    SeatOnlyView view;
    int trick = 0;
    int chosen = 0;
};
// The seat's decisions in order, the bid first (none for a blind nil), by replaying the
// record; a play the rules refuse ends the list.
std::vector<CoachQuestion> CoachQuestions(Varient variant, const HandRecord& record, int seat,
                                          const VariantRules& rules);
// The verdict on one decision: each a bounded job of its own for a worker thread.
CoachVerdict Answer(const CoachQuestion& question, const CoachSettings& settings);
// The verdicts put together as the hand's analysis.
HandAnalysis Collect(int seat, std::vector<CoachVerdict> verdicts);

// Replays the record and judges `seat`'s bid and each card it played (by the variant's own
// rules unless given others).
HandAnalysis AnalyseHand(Varient variant, const HandRecord& record, int seat, const CoachSettings& settings);
HandAnalysis AnalyseHand(Varient variant, const HandRecord& record, int seat, const CoachSettings& settings,
                         const VariantRules& rules);

// "K♥": the card as the table shows it.
std::string CardLabel(Card c);
// "K♥ at trick 4: 0.8 tricks worse than the 3♥" for a marked card, the bid likewise.
std::string CoachNote(const CoachVerdict& v);

}  // namespace spades
