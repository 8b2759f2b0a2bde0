#pragma once
// The expert robot thinks beside the frame loop: its decision (a card, or its bid) starts on
// the background worker as its seat's turn opens and is taken when it is due, so no frame
// stops for the search. A decision works on its own copy of what it reads and draws from its own
// stream, seeded from the table's as the turn opens, so its card is the same however fast
// the machine is and whenever the worker gets to it.
#include <cstdint>
#include <future>
#include <memory>
#include <optional>

#include "core/BackgroundWorker.h"
#include "rules/ExpertRobot.h"

namespace spades {

// Everything one decision reads: the seat's own view of the table, and whether its bid is
// asked (the view is of its bidding turn) or its card.
struct ExpertQuestion {
    SeatOnlyView view;
    bool bid = false;

    static ExpertQuestion Card(const SeatOnlyView& view) { return {view, false}; }
    static ExpertQuestion Bid(const SeatOnlyView& view) { return {view, true}; }
    bool operator==(const ExpertQuestion&) const = default;
};

// What `robot` answers `question` with draws from `seed` (the card, or the bid): the
// synchronous decision.
int AnswerExpertQuestion(ExpertRobot& robot, const ExpertQuestion& question, uint64_t seed);

class ExpertThinking {
public:
    explicit ExpertThinking(BackgroundWorker& worker = BackgroundWorker::Shared());
    // A decision still running finishes on the worker with its own copies and goes unread.
    ~ExpertThinking() = default;
    ExpertThinking(const ExpertThinking&) = delete;
    ExpertThinking& operator=(const ExpertThinking&) = delete;

    // Starts a decision on the worker; one still pending is dropped.
    void Begin(const ExpertQuestion& question, uint64_t seed);
    bool Pending() const { return asked_.has_value(); }
    bool PendingBid() const { return asked_ && asked_->bid; }
    // The pending decision's answer is in (nothing pending: false).
    bool Ready() const { return Pending() && IsReady(answer_); }
    // The pending answer when it was asked `question`, waiting for the worker if it is not in
    // yet; nothing when no decision was asked that (a different one is dropped, with a log
    // line). The decision is no longer pending after this.
    std::optional<int> Take(const ExpertQuestion& question);
    // Decides here and now, as the worker would.
    int DecideNow(const ExpertQuestion& question, uint64_t seed);
    // Forgets the pending decision; the worker's answer to it is never read.
    void Drop();

private:
    ExpertRobot& Robot();

    BackgroundWorker& worker_;
    // The table's robot, made at the first decision; while a decision is pending only the
    // worker touches it, and a dropped decision keeps its robot to itself.
    std::shared_ptr<ExpertRobot> robot_;
    std::optional<ExpertQuestion> asked_;
    std::future<int> answer_;
};

}  // namespace spades
