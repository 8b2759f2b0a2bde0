/*
 * Shows recorded hands step by step in a popup. The constructor parses the lines, asks the coach
 * about the readable hands, builds the fixed controls and draws. Buttons, keys and wheel change
 * hand_, step_ or showAll_, and Show then replays the record up to step_ and remakes the cards
 * from the result. Meanwhile a check in each frame asks for the current hand's analysis and calls
 * Show once more when it arrives.
 */
#include "table/screens/HandReviewUI.h"

#include <algorithm>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "core/Log.h"
#include "rules/CardSet.h"
#include "table/screens/HandCoach.h"
#include "ui/Kit.h"

namespace spades {
namespace {
using namespace kit;
using namespace kit::Palette;
using namespace ReviewLayout;

// Gives CoachLine and SummaryLine something to refer to while their texts are not built yet.
const std::string kNoLine;
constexpr float kStepFont = 22;

// The table after `step` cards: a full trick stays shown (with its winner) until the next
// card is played.
struct ReviewState {
    std::array<CardMask, kSeatCount> hands{};
    std::array<int, kSeatCount> made{};
    std::array<Card, kSeatCount> trickCards{};  // by seat, kNoCard when it has not played
    int trickCount = 0;
    int trickNumber = 1;
    int winner = -1;  // the trick shown is complete: who takes it
};

// Plays the record from the deal each time, so stepping back needs no undo. A step beyond
// playCount stops at the last recorded card.
ReviewState Replay(const HandRecord& r, int step) {
    ReviewState out;
    TableState st;
    st.spadesBroken = true;  // the record's plays are checked already; only the trick matters here
    st.hands = r.dealt;
    st.turn = r.firstSeat;
    out.hands = r.dealt;
    out.trickCards.fill(kNoCard);
    for (int i = 0; i < step && i < r.playCount; ++i) {
        // A full trick is cleared only when another card follows. After step 4 the four cards
        // still lie there with winner set and trickNumber 1; step 5 collects them, empties the
        // places and makes it trick 2 before laying its own card.
        if (st.trickCount == kTrickSize) {
            CollectTrick(st);
            out.trickCards.fill(kNoCard);
            out.winner = -1;
            ++out.trickNumber;
        }
        const int seat = r.seats[std::size_t(i)];
        const Card c = r.cards[std::size_t(i)];
        st.turn = int8_t(seat);
        PlayCard(st, c);
        out.trickCards[std::size_t(seat)] = c;
        if (st.trickCount == kTrickSize) out.winner = st.HighSeat();
    }
    out.hands = st.hands;
    out.trickCount = st.trickCount;
    // A complete trick on show has not been through CollectTrick, so its winner gets one added
    // here. No card follows the last trick, so this is the only place where that one is counted.
    for (int s = 0; s < kSeatCount; ++s) out.made[std::size_t(s)] = st.made[std::size_t(s)] + (out.winner == s);
    return out;
}

std::string BidText(const HandRecord& r, int seat) {
    // Tested before the number, so that a blind nil is not shown as a plain one.
    if (r.blindNil[std::size_t(seat)]) return "blind nil";
    const int b = r.bids[std::size_t(seat)];
    return b == 0 ? "nil" : "bid " + std::to_string(b);
}

}  // namespace

HandReviewUI::HandReviewUI(Engine& engine, std::vector<std::string> lines, std::array<std::string, 4> names, int hand,
                           HandCoach& coach)
    : Popup("HandReviewUI", engine.Modals()), engine_(engine), coach_(coach), names_(std::move(names)) {
    fillParent = true;
    for (std::string& line : lines) {
        std::string error;
        auto parsed = ParseHandRecordLine(line, error);
        if (!parsed) {
            Log::Warning("Review: a hand that does not read is left out: " + error);
            continue;
        }
        // hands_ and lines_ grow together, so hand_ finds both the parsed hand and the line the
        // coach knows it by.
        hands_.push_back(std::move(*parsed));
        lines_.push_back(std::move(line));
    }
    // The whole game is asked for at once, so a later hand may be ready by the time the user turns
    // to it.
    for (const std::string& line : lines_) coach_.Request(line);
    // With no readable hand this comes to -1, which must not be used as an index: Show, Steps,
    // GoTo and UpdateCoach test for empty hands_ first, and the hand buttons' range checks return
    // early.
    hand_ = hand >= 0 && hand < int(hands_.size()) ? hand : int(hands_.size()) - 1;
    // Build has to come first, because Show writes through the text and button pointers it sets.
    Build();
    Show();
}

HandReviewUI& HandReviewUI::Open(Engine& engine, Node& parent, std::vector<std::string> lines,
                                 std::array<std::string, 4> names, int hand, HandCoach& coach) {
    return parent.Add<HandReviewUI>(engine, std::move(lines), std::move(names), hand, coach);
}

int HandReviewUI::Steps() const { return hands_.empty() ? 0 : hands_[std::size_t(hand_)].record.playCount; }

void HandReviewUI::Build() {
    Node& backdrop = PopupBackdrop(*this);
    // The wheel over the review steps through it, wherever the pointer is.
    backdrop.onScroll = [this](const PointerEvent& e) { e.scroll > 0 ? Back() : Forward(); };
    Image& panel = Panel(*this, "panel", "panel/dark", {}, kPanel);
    panel.raycastTarget = true;
    // The panel takes pointer events itself, so it needs its own copy of the wheel handler.
    panel.onScroll = backdrop.onScroll;
    Panel(panel, "felt", "solid", {0, 0}, {kPanel.x - 40, kPanel.y - 150}, 0, kReviewFelt);
    Image& ribbon = Panel(panel, "ribbon", "panel/ribbon", {0, kPanel.y * 0.5f - 4}, {420, 78}, 0);
    Label(ribbon, "text", "HAND REVIEW", {0, 6}, 28, kInk, {.bold = true, .shadow = false});
    title = &Label(panel, "title", "", {-420, kPanel.y * 0.5f - 40}, 22, kGold,
                   {.bold = true, .align = TextAlign::Left, .box = {320, 30}, .shrinkToFit = true});
    table = &panel.Add<Node>("table");
    table->size = kPanel;
    table->childrenChangeOften = true;  // made anew at each step

    const float footY = -kPanel.y * 0.5f + 42;
    stepText = &Label(panel, "step", "", {-170, footY}, kStepFont, kCream,
                      {.bold = true, .align = TextAlign::Left, .box = {300, 30}, .shrinkToFit = true});
    coachText =
        &Label(panel, "coach", "", {0, kCoachY}, 22, kLoss, {.bold = true, .box = {860, 30}, .shrinkToFit = true});
    summaryText = &Label(panel, "summary", "", {380, kPanel.y * 0.5f - 40}, 20, kMuted,
                         {.bold = true, .align = TextAlign::Right, .box = {320, 30}, .shrinkToFit = true});

    // One handler serves the buttons below and tells them apart by action string, so a string
    // changed here must change at its button too.
    const ActionHandler act = [this](const std::string& a) {
        if (a == "first") First();
        if (a == "back") Back();
        if (a == "forward") Forward();
        if (a == "last") Last();
        if (a == "hands") ToggleHands();
        if (a == "prevhand") PrevHand();
        if (a == "nexthand") NextHand();
        if (a == "close") Close();
    };
    firstButton = &TextButton(panel, "first", "button/blue", "first", "\u00ab", {90, footY}, {76, 58}, 30, act);
    backButton = &TextButton(panel, "back", "button/blue", "back", "\u2039", {175, footY}, {76, 58}, 30, act);
    forwardButton = &TextButton(panel, "forward", "button/green", "forward", "\u203a", {260, footY}, {76, 58}, 30, act);
    forwardButton->keyDefault = true;
    lastButton = &TextButton(panel, "last", "button/blue", "last", "\u00bb", {345, footY}, {76, 58}, 30, act);
    handsButton = &TextButton(panel, "hands", "button/gold", "hands", "MY HAND", {500, footY}, {180, 58}, 22, act);
    prevHandButton =
        &TextButton(panel, "prevHand", "button/blue", "prevhand", "\u2039 HAND", {-540, footY}, {120, 58}, 20, act);
    nextHandButton =
        &TextButton(panel, "nextHand", "button/blue", "nexthand", "HAND \u203a", {-412, footY}, {120, 58}, 20, act);
    closeButton =
        &IconButton(panel, "close", "icon/close", "close", {kPanel.x * 0.5f - 40, kPanel.y * 0.5f - 38}, 60, act);

    EveryFrame([this](float) {
        OnKeysAndWheel();
        UpdateCoach();
    });
}

void HandReviewUI::OnKeysAndWheel() {
    // While another popup lies on top, the keys belong to that one.
    if (closing_ || engine_.Modals().Top() != this) return;
    PointerInput& input = engine_.Input();
    for (const KeyPress& press : input.KeysThisFrame()) {
        switch (press.key) {
            case Key::Left: Back(); break;
            case Key::Right: Forward(); break;
            case Key::Up: First(); break;
            case Key::Down: Last(); break;
            // Other keys skip ConsumeKey and so stay available to whoever else reads them.
            default: continue;
        }
        input.ConsumeKey(press.key);
    }
}

void HandReviewUI::UpdateCoach() {
    // analysisShown_ ends the polling once the marks are drawn; changing the hand clears it and
    // starts the polling again. Off the wall clock, Find is told to wait, so the frame in which
    // the marks appear does not depend on the worker's speed.
    if (hands_.empty() || analysisShown_) return;
    analysis_ = coach_.Find(lines_[std::size_t(hand_)], !engine_.WallClockPaced());
    if (analysis_) {
        analysisShown_ = true;
        Show();
    }
}

// Finds the verdict on the choice that led to `step`: the bid at step 0, otherwise the card just
// played, if it was the user's.
const CoachVerdict* HandReviewUI::VerdictAt(int step) const {
    if (!analysis_) return nullptr;
    if (step == 0) return analysis_->bid ? &*analysis_->bid : nullptr;
    const HandRecord& r = hands_[std::size_t(hand_)].record;
    if (r.seats[std::size_t(step - 1)] != 0) return nullptr;
    // Card verdicts are indexed by the user's own plays, so the earlier ones are counted. If seat
    // 0 played cards 1 and 5, step 5 finds one play before it and reads cards[1].
    int own = 0;
    for (int i = 0; i < step - 1; ++i) own += r.seats[std::size_t(i)] == 0;
    return own < int(analysis_->cards.size()) ? &analysis_->cards[std::size_t(own)] : nullptr;
}

const std::string& HandReviewUI::CoachLine() const { return coachText ? coachText->text : kNoLine; }
const std::string& HandReviewUI::SummaryLine() const { return summaryText ? summaryText->text : kNoLine; }

void HandReviewUI::Show() {
    table->DestroyChildren();
    if (hands_.empty()) {
        title->text = "No hand to review";
        stepText->text.clear();
        coachText->text.clear();
        summaryText->text.clear();
        return;
    }
    const ParsedHandRecord& p = hands_[std::size_t(hand_)];
    const HandRecord& r = p.record;
    step_ = std::clamp(step_, 0, r.playCount);
    const ReviewState st = Replay(r, step_);
    title->text = std::string(VariantName(p.variant)) + "  \u2022  HAND " + std::to_string(hand_ + 1) + " OF " +
                  std::to_string(hands_.size());
    // The card number restarts with each trick: at step 6, (6 - 1) % 4 + 1 gives card 2 of trick
    // 2. A complete trick names its winner instead.
    if (step_ == 0)
        stepText->text = "The deal and the bids";
    else if (st.winner >= 0)
        stepText->text =
            "Trick " + std::to_string(st.trickNumber) + ": " + names_[std::size_t(st.winner)] + " takes it";
    else
        stepText->text = "Trick " + std::to_string(st.trickNumber) + "  \u2022  card " +
                         std::to_string((step_ - 1) % kTrickSize + 1) + " of 4";

    const CoachVerdict* verdict = VerdictAt(step_);
    // True only with a verdict present, which the later reads through `verdict` rely on.
    const bool marked = verdict && verdict->marked;
    coachText->text = marked ? CoachNote(*verdict) : std::string();
    if (!analysis_)
        summaryText->text = "Coach: looking at the hand\u2026";
    else if (analysis_->MarkedCount() == 0)
        summaryText->text = "Coach: nothing marked";
    else
        summaryText->text = "Coach: " + std::to_string(analysis_->MarkedCount()) +
                            (analysis_->MarkedCount() == 1 ? " choice marked" : " choices marked");

    // The hands: the user's and the top across, the sides down.
    for (int s = 0; s < kSeatCount; ++s) {
        const CardMask hand = st.hands[std::size_t(s)];
        const int n = CountCards(hand);
        const bool across = s % 2 == 0;
        const bool faceUp = s == 0 || showAll_;
        const float step = across ? kFanStep : kColumnStep;
        const Vec2 at = kHandAt[std::size_t(s)];
        int i = 0;
        // m &= m - 1 clears the lowest set bit, the card just drawn, so the loop runs once for
        // each card held.
        for (CardMask m = hand; m; m &= m - 1, ++i) {
            const Card c = LowestCard(m);
            // Centres the hand on its place whatever its size: 13 cards at step 40 run from -240
            // to 240, and a single card sits at 0. The side hands subtract the offset, so their
            // first card is the top one.
            const float offset = (float(i) - float(n - 1) * 0.5f) * step;
            const Vec2 pos = across ? Vec2{at.x + offset, at.y} : Vec2{at.x, at.y - offset};
            // The replay has already taken the played card out of the hand, while the better one
            // was not played and can still be outlined there.
            if (marked && verdict->trick > 0 && s == 0 && int(c) == verdict->better)
                Picture(*table, "better", "card/highlight", pos, {kCard.x + 16, kCard.y + 16}, kGold);
            Picture(*table, "card" + std::to_string(s) + "_" + std::to_string(i),
                    faceUp ? CardSprite(CardName(c)) : std::string("card/back"), pos, kCard);
        }
        std::string label = names_[std::size_t(s)] + "  " + BidText(r, s) + "  \u2022  " +
                            std::to_string(st.made[std::size_t(s)]) + " won";
        if (s == r.dealer) label += "  \u2022  dealer";
        Label(*table, "seat" + std::to_string(s), label, kSeatLabelAt[std::size_t(s)], 17,
              s % 2 == 0 ? kTeamUs : kTeamThem, {.bold = true, .box = {210, 24}, .shrinkToFit = true});
    }
    // The trick: each seat's card before it, the winner's outlined once all four are down.
    for (int s = 0; s < kSeatCount; ++s) {
        const Card c = st.trickCards[std::size_t(s)];
        if (c == kNoCard) continue;
        const Vec2 pos = kTrickAt[std::size_t(s)];
        if (st.winner == s)
            Picture(*table, "winnerGlow", "card/highlight", pos, {kTrickCard.x + 18, kTrickCard.y + 18}, kGoldGlow);
        Image& card = Picture(*table, "trick" + std::to_string(s), CardSprite(CardName(c)), pos, kTrickCard);
        if (marked && verdict->trick > 0 && s == 0) card.color = kMarkedCard;
    }

    firstButton->interactable = backButton->interactable = step_ > 0;
    forwardButton->interactable = lastButton->interactable = step_ < r.playCount;
    prevHandButton->interactable = hand_ > 0;
    nextHandButton->interactable = hand_ + 1 < int(hands_.size());
    // The caption names what the next press will show, not what is shown now, so it replaces the
    // one given in Build.
    if (auto* label = dynamic_cast<Text*>(handsButton->FindChild("label")))
        label->text = showAll_ ? "MY HAND" : "ALL HANDS";
}

void HandReviewUI::GoTo(int step) {
    if (closing_ || hands_.empty()) return;
    // Clamping before the comparison makes Forward at the last card and Back at the deal come out
    // equal to step_, so nothing is redrawn.
    const int to = std::clamp(step, 0, Steps());
    if (to == step_) return;
    step_ = to;
    Show();
}

void HandReviewUI::Forward() { GoTo(step_ + 1); }
void HandReviewUI::Back() { GoTo(step_ - 1); }
void HandReviewUI::First() { GoTo(0); }
void HandReviewUI::Last() { GoTo(Steps()); }

void HandReviewUI::NextHand() {
    if (closing_ || hand_ + 1 >= int(hands_.size())) return;
    ++hand_;
    step_ = 0;
    // The old hand's analysis has to go before Show, or its marks would be laid over the new
    // hand's cards. The summary says the coach is looking until UpdateCoach finds the new one.
    analysis_ = nullptr;
    analysisShown_ = false;
    Show();
}

void HandReviewUI::PrevHand() {
    if (closing_ || hand_ <= 0) return;
    --hand_;
    step_ = 0;
    // Reset before Show for the same reason as in NextHand.
    analysis_ = nullptr;
    analysisShown_ = false;
    Show();
}

void HandReviewUI::ToggleHands() {
    if (closing_) return;
    showAll_ = !showAll_;
    Show();
}

bool HandReviewUI::OnBack() {
    Close();
    return true;
}

void HandReviewUI::Close() {
    // The flag lets a second close do nothing and also stops stepping, hand changes and key
    // handling from then on.
    if (closing_) return;
    closing_ = true;
    Destroy();
}

}  // namespace spades
