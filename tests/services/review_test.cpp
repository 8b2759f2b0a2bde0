// The rate button's review card or store page, and the update check.
#include <fstream>
#include "ServicesFixture.h"

#include "app/engine/Image.h"
#include "app/platform/Store.h"
#include "ui/PlatformScreens.h"

namespace spades::test {
namespace {

// The fixture tests expect exactly this address, while the desktop test hands it to its store and
// expects it back from the opener.
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.cardhaven.spades";

// Adds nothing to ServicesTest; gtest takes the suite name from the fixture class.
class ReviewTest : public ServicesTest {};

TEST_F(ReviewTest, FirstRateShowsTheCardAndTheSecondOpensTheStore) {
    Launch();
    StepFrames(2);
    FakeStore& store = fakes().store;
    EXPECT_EQ(store.requests, 2);  // the manager's own and GS's launch-time request
    ASSERT_TRUE(InAppReviewManager::Inst->_playReviewInfo.has_value());
    // Rating uses up the stored review info: one launch is counted, the info is gone and no page
    // has been opened.
    InAppReviewManager::Inst->RATE_GAME();
    EXPECT_EQ(prefs.GetInt(kRateKey, 0), 1);
    EXPECT_EQ(prefs.GetString(kRateDateKey, "").size(), 19u);  // yyyy-MM-dd HH:mm:ss
    StepFrames(2);
    EXPECT_EQ(store.launches, 1);
    EXPECT_FALSE(InAppReviewManager::Inst->_playReviewInfo.has_value());
    EXPECT_TRUE(fakes().opener.opened.empty());
    // With no info left, this press leaves the launch count at 1 and opens the page instead.
    InAppReviewManager::Inst->RATE_GAME();
    StepFrames(2);
    EXPECT_EQ(store.launches, 1);
    EXPECT_EQ(fakes().opener.opened, (std::vector<std::string>{kStorePage}));
}

TEST_F(ReviewTest, FailedRequestsFallBackToTheStorePage) {
    struct Case {
        ReviewErrorCode request, launch;
        int launches;
    };
    // A failed request leaves nothing to launch, so the first two rows expect 0 launches. In the
    // third the launch is attempted and fails, so it counts as 1 and the page still opens.
    const Case cases[] = {
        {ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError, 0},
        {ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::NoError, 0},
        {ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow, 1},
    };
    for (const Case& c : cases) {
        // RATE_GAME sets this key to 1, so it is cleared for each case to start unrated.
        prefs.DeleteKey(kRateKey);
        Launch();
        fakes().store.requestError = c.request;
        fakes().store.launchError = c.launch;
        // Drops any info the launch has already obtained, which would otherwise let the
        // failed-request rows show a card.
        InAppReviewManager::Inst->_playReviewInfo.reset();
        // Info is put in by hand so that RATE_GAME gets as far as the launch, where launchError
        // applies.
        if (c.request == ReviewErrorCode::NoError) InAppReviewManager::Inst->_playReviewInfo = ReviewInfo{1};
        InAppReviewManager::Inst->RATE_GAME();
        StepFrames(3);
        EXPECT_EQ(fakes().store.launches, c.launches);
        // Comparing the whole list also proves that the page opened once, not twice.
        EXPECT_EQ(fakes().opener.opened, (std::vector<std::string>{kStorePage})) << ReviewErrorName(c.request);
    }
}

TEST_F(ReviewTest, AnUpdateStartsOnlyWhenANewerVersionAllowsIt) {
    struct Case {
        UpdateAvailability availability;
        bool immediate, ok;
        int started;
    };
    // Each row after the first changes one condition: immediate updates not allowed, no update
    // available, or a failed query. Any one of them keeps the count at 0.
    const Case cases[] = {
        {UpdateAvailability::UpdateAvailable, true, true, 1},
        {UpdateAvailability::UpdateAvailable, false, true, 0},
        {UpdateAvailability::UpdateNotAvailable, true, true, 0},
        {UpdateAvailability::UpdateAvailable, true, false, 0},
    };
    for (const Case& c : cases) {
        Launch();
        FakeStore& store = fakes().store;
        // The version text is the same in every row, so only the availability, the immediate flag
        // and updateOk decide the result.
        store.update = {c.availability, "2.0", c.immediate};
        store.updateOk = c.ok;
        InAppUpdateManager::Inst->CheckForAppUpdate();
        StepFrames(3);
        EXPECT_EQ(store.updatesStarted, c.started) << UpdateAvailabilityName(c.availability) << c.immediate << c.ok;
    }
}

TEST(StoreVersionTest, NewerByNumericParts) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"1.1", "1.0", true},  {"1.10", "1.9", true}, {"1.0", "1", false},
        {"1", "1.0.1", false}, {"2", "1.9.9", true},  {"", "1.0", false},
        {"1.x", "1.0", false}, {"-2", "1", false},    {"1.0.0.1", "1.0", true},
    };
    for (const auto& [candidate, current, newer] : cases)
        EXPECT_EQ(IsNewerVersion(candidate, current), newer) << candidate << " vs " << current;
}

// The desktop store's own cards, pressed through their buttons.
TEST(DesktopStoreTest, ReviewCardKeepsTheStarsAndTheUpdateNoticeOpensTheStore) {
    Log::SetQuiet(true);
    Engine engine;
    RecordingOpener opener;
    const std::string file = ::testing::TempDir() + "/spades-reviews.jsonl";
    // Clears what an earlier run may have left, since only the first line of the file is read
    // below.
    std::remove(file.c_str());
    // Declared after the engine, the cards and the store are destroyed before the engine whose
    // layer they were given.
    NodeStoreScreens cards(engine.PersistentLayer());
    DesktopStore store(engine.PersistentLayer(), cards, opener, "1.0", "1.2", kStorePage, file);
    std::optional<ReviewInfo> info;
    store.RequestReviewFlow([&](ReviewErrorCode, std::optional<ReviewInfo> i) { info = i; });
    EXPECT_FALSE(info.has_value());  // never in the same frame
    engine.Step();
    ASSERT_TRUE(info.has_value());
    // Empty until the callback runs, which tells "not called yet" from a reported NoError.
    std::optional<ReviewErrorCode> launched;
    store.LaunchReviewFlow(*info, [&](ReviewErrorCode code) { launched = code; });
    ASSERT_NE(store.Card(), nullptr);
    store.Card()->FindAs<Button>("panel/star4")->onAction("star4");
    store.CardButton("submit")->onAction("submit");
    EXPECT_EQ(launched, ReviewErrorCode::NoError);
    EXPECT_EQ(store.lastStars(), 4);
    // The store is still alive here, so submit must already have flushed the line to the file.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, R"({"stars":4})");

    std::optional<AppUpdateInfo> update;
    store.GetAppUpdateInfo([&](bool ok, const AppUpdateInfo& i, const std::string&) {
        // A failed query leaves update empty, so the assertion below covers both the answer's
        // arrival and its success.
        if (ok) update = i;
    });
    engine.Step();
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->availability, UpdateAvailability::UpdateAvailable);
    std::optional<bool> updated;
    store.StartUpdate(*update, AppUpdateOptions::ImmediateAppUpdateOptions(), [&](bool u) { updated = u; });
    // No frame is stepped after the press: the callback and the page opening both happen within
    // it.
    store.CardButton("update")->onAction("update");
    EXPECT_EQ(updated, true);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{kStorePage}));

    // A card is a popup: the back key reaches it and says NOT NOW.
    updated.reset();
    store.StartUpdate(*update, AppUpdateOptions::ImmediateAppUpdateOptions(), [&](bool u) { updated = u; });
    // The card is checked as the top modal only after a frame, and Back likewise gets a frame
    // before its result is read.
    engine.Step();
    EXPECT_EQ(engine.Modals().Top(), store.Card());
    engine.Input().Back();
    engine.Step();
    // False, not empty: dismissing the card still answers the caller.
    EXPECT_EQ(updated, false);
    EXPECT_FALSE(engine.Modals().AnyUp());
    std::remove(file.c_str());
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace spades::test
