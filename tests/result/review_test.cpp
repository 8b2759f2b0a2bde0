// Hand review from the scorecard: it steps through the hand and back to the same picture by
// buttons, keys and the wheel, shows the coach's verdicts, closes on Escape, and leaves the
// game and its random numbers as they were.
#include <sstream>

#include "ResultFixture.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "table/screens/HandCoach.h"
#include "table/screens/HandReviewUI.h"

namespace spades::test {
namespace {

// What the review shows: every shown picture and text with its place.
std::string Picture(const Node& n) {
    std::ostringstream out;
    const std::function<void(const Node&)> walk = [&](const Node& node) {
        if (!node.IsShown()) return;
        const Vec2 at = node.WorldCentre();
        if (const auto* img = dynamic_cast<const Image*>(&node))
            out << img->sprite << "@" << at.x << "," << at.y << ";";
        if (const auto* txt = dynamic_cast<const Text*>(&node)) out << "'" << txt->text << "'@" << at.x << ";";
        for (const auto& child : node.Children()) walk(*child);
    };
    walk(n);
    return out.str();
}

class HandReviewTest : public ResultTest {
protected:
    // The first hand played by the autopilot to its scorecard, then the review opened.
    void OpenAfterTheFirstHand() {
        Open(Varient::Classic);
        pilot.emplace(engine, gs, 1, false);
        ASSERT_TRUE(RunUntil([&] { return score->ContinueButton() != nullptr; }, 600));
        pilot.reset();
        ASSERT_EQ(table->gameHands.size(), 1u);
        rngBefore = rng;
        recordBefore = HandRecordLine(Varient::Classic, 1, 1, table->inPlay.Record());
        pointer.Tap(*score->reviewBtn);
        RunFor(0.2);
        review = FindReview();
        ASSERT_NE(review, nullptr);
    }
    HandReviewUI* FindReview() {
        for (const auto& child : table->popups.Children())
            if (auto* r = dynamic_cast<HandReviewUI*>(child.get()); r && !r->IsDestroyQueued()) return r;
        return nullptr;
    }
    void Key(Key k) {
        engine.Input().KeyDown({k});
        RunFor(0.05);
    }

    HandReviewUI* review = nullptr;
    Random rngBefore;
    std::string recordBefore;
};

TEST_F(HandReviewTest, StepsForwardAndBackToTheSamePicture) {
    OpenAfterTheFirstHand();
    EXPECT_EQ(review->Step(), 0);
    EXPECT_EQ(review->Steps(), 52);
    const std::string deal = Picture(*review);
    pointer.Tap(*review->forwardButton);
    RunFor(0.1);
    EXPECT_EQ(review->Step(), 1);
    const std::string one = Picture(*review);
    EXPECT_NE(one, deal);
    for (int i = 0; i < 6; ++i) Key(Key::Right);
    EXPECT_EQ(review->Step(), 7);
    for (int i = 0; i < 6; ++i) Key(Key::Left);
    EXPECT_EQ(Picture(*review), one);
    // The wheel: towards the user goes on, away goes back.
    engine.Input().Wheel(review->table->WorldCentre(), -1);
    RunFor(0.05);
    EXPECT_EQ(review->Step(), 2);
    engine.Input().Wheel(review->table->WorldCentre(), 1);
    RunFor(0.05);
    EXPECT_EQ(Picture(*review), one);
    Key(Key::Down);
    EXPECT_EQ(review->Step(), 52);
    EXPECT_FALSE(review->forwardButton->interactable);
    Key(Key::Up);
    EXPECT_EQ(Picture(*review), deal);
    pointer.Tap(*review->lastButton);
    RunFor(0.1);
    pointer.Tap(*review->firstButton);
    RunFor(0.1);
    EXPECT_EQ(Picture(*review), deal);
    // Only the user's hand, and back.
    pointer.Tap(*review->handsButton);
    RunFor(0.1);
    EXPECT_FALSE(review->AllHandsShown());
    EXPECT_NE(Picture(*review), deal);
    pointer.Tap(*review->handsButton);
    RunFor(0.1);
    EXPECT_EQ(Picture(*review), deal);
}

TEST_F(HandReviewTest, ShowsTheCoachsVerdictsAndChangesNothingOfTheGame) {
    OpenAfterTheFirstHand();
    // Off the wall clock a frame waits for the worker, so the verdicts are in.
    EXPECT_EQ(review->SummaryLine().rfind("Coach: ", 0), 0u);
    EXPECT_EQ(review->SummaryLine().find("looking"), std::string::npos) << review->SummaryLine();
    const HandAnalysis* analysis = HandCoach::Shared().Find(table->gameHands.back());
    ASSERT_NE(analysis, nullptr);
    ASSERT_EQ(analysis->cards.size(), 13u);
    // Each marked card's note shows at the step its card was played, and only there.
    const HandRecord& r = table->inPlay.Record();
    int own = 0;
    for (int i = 0; i < 52; ++i) {
        review->GoTo(i + 1);
        if (r.seats[std::size_t(i)] != 0) {
            EXPECT_EQ(review->CoachLine(), "") << "step " << i + 1;
            continue;
        }
        const CoachVerdict& v = analysis->cards[std::size_t(own++)];
        EXPECT_EQ(v.chosen, int(r.cards[std::size_t(i)]));
        EXPECT_EQ(review->CoachLine(), v.marked ? CoachNote(v) : "") << "step " << i + 1;
        EXPECT_EQ(review->table->FindChild("better") != nullptr, v.marked);
    }
    Key(Key::Right);
    RunFor(0.2);
    // Escape closes it; the table, its hand and its random numbers are as they were.
    engine.Input().Back();
    RunFor(0.2);
    EXPECT_EQ(FindReview(), nullptr);
    EXPECT_EQ(HandRecordLine(Varient::Classic, 1, 1, table->inPlay.Record()), recordBefore);
    EXPECT_EQ(rng.NextU64(), rngBefore.NextU64());
    EXPECT_NE(score->ContinueButton(), nullptr);
}

}  // namespace
}  // namespace spades::test
