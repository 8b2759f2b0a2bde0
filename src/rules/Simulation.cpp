#include "rules/Simulation.h"

#include <span>

#include "rules/Bidding.h"
#include "rules/RobotMove.h"

namespace spades {

namespace {

// The deck's own order before the first shuffle: suits F, K, L, S, values 2..14.
constexpr std::array<Card, kDeckSize> kFreshDeck = [] {
    std::array<Card, kDeckSize> deck{};
    constexpr CardType kDeckSuits[] = {CardType::F, CardType::K, CardType::L, CardType::S};
    std::size_t i = 0;
    for (CardType suit : kDeckSuits)
        for (int value = 2; value <= kAceValue; ++value) deck[i++] = MakeCard(suit, value);
    return deck;
}();

}  // namespace

TableSimulator::TableSimulator(Varient variant, int32_t minTrick, int32_t maxTrick, const RuleSet& rules)
    : variant_(variant),
      minTrick_(minTrick),
      maxTrick_(maxTrick),
      ruleSet_(rules),
      rules_(RulesFor(rules, variant)),
      standard_(rules_ == StandardRulesFor(variant)),
      deck_(kFreshDeck) {}

TableSimulator::~TableSimulator() = default;
TableSimulator::TableSimulator(TableSimulator&&) noexcept = default;
TableSimulator& TableSimulator::operator=(TableSimulator&&) noexcept = default;

void TableSimulator::SetRobots(const std::array<RobotKind, kSeatCount>& robots) {
    robots_ = robots;
    for (RobotKind k : robots)
        if (k == RobotKind::Expert && !expert_) expert_ = std::make_unique<ExpertRobot>();
}

void TableSimulator::NewGame() {
    scores_ = HandScores{};
    deck_ = kFreshDeck;
}

bool TableSimulator::PlayHand(Random& rng, HandRecord* record) {
    Shuffle(std::span<Card>(deck_), rng);
    const int dealer = rng.RangeInclusive(0, kSeatCount - 1);
    const int first = NextSeat(dealer);
    TableState& st = state_;
    DealHands(st, deck_, variant_, first);
    // Spades open from the first lead: the play loop then needs no rule of its own.
    st.spadesBroken = rules_.spadesLeadAnyTime;

    if (expert_) {
        ExpertBids(rng, first);
    } else {
        for (int i = 0; i < kSeatCount; ++i) {
            const int seat = (first + i) % kSeatCount;
            // The game's own rules by their own code, which has the rules' numbers built in.
            SetBid(st, seat,
                   standard_ ? RobotBidSelectionCalculation(st, seat, rng)
                             : RobotBidSelectionCalculation(st, seat, rng, rules_));
        }
    }
    if (record) {
        record->dealer = int8_t(dealer);
        record->firstSeat = int8_t(first);
        record->dealt = st.hands;
        record->bids = st.bid;
        record->blindNil = st.blindNil;
        record->playCount = 0;
    }

    bool experts = false;
    for (RobotKind k : robots_) experts = experts || k == RobotKind::Expert;
    if (experts)
        PlayTricksWithExperts(rng, record, first);
    else
        PlayTricks(rng, record);
    if (record) record->playCount = kTricksPerHand * kTrickSize;

    HandScoreInput in;
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        in.bid[s] = st.bid[s];
        in.made[s] = st.made[s];
        in.blindNil[s] = st.blindNil[s];
        in.totalBags[s] = scores_[s].TotalBags;
        in.totalPoints[s] = scores_[s].TotalPoints;
    }
    scores_ = standard_ ? ScoreHand(in, variant_) : ScoreHand(in, variant_, rules_);
    if (record) record->scored = scores_;
    return isResultDeclared(scores_, variant_, minTrick_, maxTrick_, rules_.upperLimitOnly);
}

namespace {

// One card of the trick: the robot's choice built in with its position known, then played.
template <int kPosition, bool kSolo>
[[gnu::always_inline]] inline Card PlayRobotCard(TableState& st, Random& rng, int leader) {
    const int seat = SeatAfter(leader, kPosition);
    const Card c = SpadesRobotMove::ChooseCardAt(st, seat, kPosition, kSolo, rng);
    PlayCardAt(st, c, seat, kPosition);
    return c;
}

// The thirteen tricks, each trick's four cards spelled out so every position gets its own
// decision code (and its own branch history).
template <bool kSolo>
void PlayRobotTricks(TableState& st, Random& rng, HandRecord* record) {
    // The generator and the record's bytes stay out of the loop's memory: a byte stored into
    // the record, or a draw stored into a generator the compiler cannot see the whole of, could
    // alias the table state and force it to be read again after every card.
    Random local = rng;
    for (int t = 0; t < kTricksPerHand; ++t) {
        const int leader = st.turn;
        std::array<Card, kTrickSize> cards;
        cards[0] = PlayRobotCard<0, kSolo>(st, local, leader);
        cards[1] = PlayRobotCard<1, kSolo>(st, local, leader);
        cards[2] = PlayRobotCard<2, kSolo>(st, local, leader);
        cards[3] = PlayRobotCard<3, kSolo>(st, local, leader);
        const int winner = CollectTrick(st);
        if (record) {
            const std::size_t first = std::size_t(kTrickSize * t);
            for (int k = 0; k < kTrickSize; ++k) {
                record->cards[first + std::size_t(k)] = cards[std::size_t(k)];
                record->seats[first + std::size_t(k)] = int8_t(SeatAfter(leader, k));
            }
            record->winners[std::size_t(t)] = int8_t(winner);
        }
    }
    rng = local;
}

}  // namespace

void TableSimulator::PlayTricks(Random& rng, HandRecord* record) {
    if (variant_ == Varient::Solo)
        PlayRobotTricks<true>(state_, rng, record);
    else
        PlayRobotTricks<false>(state_, rng, record);
}

ScoreContext TableSimulator::ExpertScore() const {
    ScoreContext score;
    score.minTrick = minTrick_;
    score.maxTrick = maxTrick_;
    score.rules = rules_;
    for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
        score.totalBags[s] = scores_[s].TotalBags;
        score.totalPoints[s] = scores_[s].TotalPoints;
        score.bidders[s] = robots_[s] == RobotKind::Expert ? Bidder::Modelled : Bidder::RobotRules;
    }
    return score;
}

void TableSimulator::ExpertBids(Random& rng, int first) {
    TableState& st = state_;
    PlayHistory history;
    history.Reset(first);
    const ScoreContext score = ExpertScore();
    for (int i = 0; i < kSeatCount; ++i) {
        const int seat = (first + i) % kSeatCount;
        const int bid = robots_[std::size_t(seat)] == RobotKind::Expert
                            ? expert_->ChooseBid(SeatOnlyView::ForBid(st, seat, history, score), rng)
                            : RobotBidSelectionCalculation(st, seat, rng, rules_);
        SetBid(st, seat, bid);
    }
}

void TableSimulator::PlayTricksWithExperts(Random& rng, HandRecord* record, int first) {
    TableState& st = state_;
    PlayHistory history;
    history.Reset(first);
    const ScoreContext score = ExpertScore();
    for (int t = 0; t < kTricksPerHand; ++t) {
        for (int k = 0; k < kTrickSize; ++k) {
            const int seat = st.turn;
            const Card c = robots_[std::size_t(seat)] == RobotKind::Expert
                               ? expert_->ChooseCard(SeatOnlyView::Of(st, seat, history, score), rng)
                               : SpadesRobotMove::RobotChooseCard(st, seat, rng);
            if (record) {
                const std::size_t i = std::size_t(kTrickSize * t + k);
                record->cards[i] = c;
                record->seats[i] = int8_t(seat);
            }
            history.Note(st, seat, c);
            PlayCard(st, c);
        }
        const int winner = CollectTrick(st);
        if (record) record->winners[std::size_t(t)] = int8_t(winner);
    }
}

}  // namespace spades
