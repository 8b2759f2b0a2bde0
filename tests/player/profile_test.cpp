// The profile's rules: the name field, success rates, buying and using avatars, and what
// of it a restart keeps.
#include <gtest/gtest.h>

#include <memory>

#include "app/engine/Engine.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/Profile.h"
#include "support/TestPlatform.h"

namespace spades::test {
namespace {

// Characters outside the set are dropped, not replaced: a tab leaves no space behind, and of
// "<b>x</b>" just the letters remain. Letters here means the basic Latin ones, so ë goes with both
// of its bytes and a Japanese name ends up empty.
TEST(ProfileRules, NameFilterKeepsLettersDigitsSpaceAndHyphen) {
    const std::pair<const char*, const char*> cases[] = {{"Ann_Lee!", "AnnLee"},
                                                         {"Jean-Luc 2", "Jean-Luc 2"},
                                                         {"Zoë", "Zo"},
                                                         {"<b>x</b>", "bxb"},
                                                         {"", ""},
                                                         {"a\tb\nc", "abc"},
                                                         {"日本", ""}};
    for (const auto& [typed, kept] : cases) EXPECT_EQ(FilterUserName(typed), kept) << typed;
}

TEST(ProfileRules, ConfirmedNameIsTrimmedAndCutByCharacter) {
    EXPECT_EQ(ConfirmUserName("  Ann Lee  "), "Ann Lee");
    EXPECT_EQ(ConfirmUserName("   "), std::nullopt);  // only spaces: the name stays
    EXPECT_EQ(ConfirmUserName(""), std::nullopt);
    // Twenty-six letters are cut to the first sixteen.
    EXPECT_EQ(ConfirmUserName("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnop");
    // Sixteen characters of two bytes each are 32 bytes; never half a character.
    std::string wide;
    for (int i = 0; i < 20; ++i) wide += "é";
    // Twenty characters of two bytes make 40 bytes; the cut keeps sixteen characters, not sixteen
    // bytes.
    EXPECT_EQ(CutUtf8(wide, kUserNameMaxChars).size(), 32u);
    // The two bytes at the end begin a three-byte character that never finishes, so they are
    // dropped although the limit is far from reached.
    EXPECT_EQ(CutUtf8("ab\xE2\x82", 16), "ab");  // a sequence cut short at the end goes
    EXPECT_EQ(CutUtf8("a€b", 2), "a€");
}

// The fraction is cut off, not rounded: 3 of 7 is 42.86 and gives 42%. A total of zero gives 0%
// instead of a division by zero, and so does text that is not a number.
TEST(ProfileRules, Calculaterate) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"3", "7", "42%"}, {"0", "0", "0%"}, {"5", "0", "0%"}, {"7", "7", "100%"}, {"1", "3", "33%"}, {"x", "y", "0%"}};
    for (const auto& [got, from, rate] : cases) EXPECT_EQ(Calculaterate(got, from), rate) << got << "/" << from;
}

TEST(ProfileRules, NewListWithAFixedSeed) {
    Random a(42), b(42);
    const AvatarData first = NewAvatarList(10, a);
    EXPECT_EQ(DumpAvatarData(first), DumpAvatarData(NewAvatarList(10, b)));  // decided once per seed
    for (size_t i = 0; i < 10; ++i) {
        const Avatar_Detail& d = first.Avatarist[i];
        if (i < 5) {
            EXPECT_EQ(d.state, Avatar_Consume_State::Free);
            EXPECT_EQ(d.price, 0);
        } else {
            EXPECT_EQ(d.state, Avatar_Consume_State::Buy);
            EXPECT_TRUE(d.price == int32_t(200 * (i - 4)) || d.price == kVideoUnlockPrice) << i;
        }
    }
    // The draw "below 5 of 0..9" picks chips; replaying the seed's draws gives the same prices.
    Random replay(42);
    for (size_t i = 5; i < 10; ++i) {
        // One draw for each avatar from the sixth on and none for the five free ones. An extra
        // draw in NewAvatarList, or a different order, would shift this replay and fail the
        // comparison.
        const bool chips = replay.RangeInclusive(0, 9) < 5;
        EXPECT_EQ(first.Avatarist[i].price, chips ? int32_t(200 * (i - 4)) : kVideoUnlockPrice) << i;
    }
}

// Runs the avatar store over a real GS. SeedStore has to come before Launch, because the list is
// read from the store at launch.
class AvatarStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    GS& Launch() {
        // Frees the old GS before the new one is built, so that two never exist at once.
        gs.reset();
        gs = std::make_unique<GS>(engine, tp.platform());
        gs->Start();
        return *gs;
    }
    // A store with avatar 7 sold for 600 chips and 8 for a video.
    void SeedStore() {
        AvatarData d = NewAvatarList(12, tp.random);
        // Prices in a new list depend on random draws, so the two that the tests rely on are set
        // by hand.
        d.Avatarist[7].price = 600;
        d.Avatarist[8].price = kVideoUnlockPrice;
        tp.prefs.SetString(PrefKey::kAvatarData, DumpAvatarData(d));
    }
    Engine engine;
    TestPlatform tp{engine};
    std::unique_ptr<GS> gs;
};

TEST_F(AvatarStoreTest, BuyingSixHundredWithAThousandStaysBoughtAndInUseAfterARestart) {
    SeedStore();
    Launch();
    gs->myProfile.myInfo.chip = 1000;
    const int64_t levelChips = gs->CurrentLevelChips;
    EXPECT_EQ(BuyOrUseAvatar(*gs, 7), AvatarBuyResult::Bought);
    // 1000 less the price of 600.
    EXPECT_EQ(gs->myProfile.myInfo.chip, 400);
    // Spending counts towards the level as well: these 600 chips add 30 to its progress.
    EXPECT_EQ(gs->CurrentLevelChips, levelChips + 30);
    EXPECT_EQ(gs->_avatarStoreList[7].state, Avatar_Consume_State::Purchased);
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, "7");
    EXPECT_EQ(gs->userProfileSprite, "avatar/7");

    // Using it again costs nothing.
    EXPECT_EQ(BuyOrUseAvatar(*gs, 7), AvatarBuyResult::Used);
    EXPECT_EQ(gs->myProfile.myInfo.chip, 400);

    gs->OnApplicationQuit();
    Launch();
    EXPECT_EQ(gs->_avatarStoreList[7].state, Avatar_Consume_State::Purchased);
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, "7");
    EXPECT_EQ(gs->userProfileSprite, "avatar/7");
    EXPECT_EQ(gs->myProfile.myInfo.chip, 400);
    // The store keeps the state as a number, and 1 stands for Purchased.
    EXPECT_NE(tp.prefs.GetString(PrefKey::kAvatarData).find(R"({"id":7,"price":600,"state":1)"), std::string::npos);
}

TEST_F(AvatarStoreTest, NotEnoughChipsAVideoAvatarAndBadEntriesChangeNothing) {
    SeedStore();
    Launch();
    // One chip short of the price, the closest case that must still be refused.
    gs->myProfile.myInfo.chip = 599;
    const std::string before = gs->myProfile.myInfo.profileUrl;
    EXPECT_EQ(BuyOrUseAvatar(*gs, 7), AvatarBuyResult::NotEnoughChips);
    EXPECT_EQ(BuyOrUseAvatar(*gs, 8), AvatarBuyResult::NeedsVideo);
    EXPECT_EQ(BuyOrUseAvatar(*gs, 99), AvatarBuyResult::NoSuchAvatar);
    // A price of -5 is neither an amount of chips nor the video price. Taken as a plain price it
    // would be affordable and add chips when subtracted.
    gs->_avatarStoreList[9] = {9, -5, Avatar_Consume_State::Buy, "avatar/9"};  // a stored price that is no sale
    EXPECT_EQ(BuyOrUseAvatar(*gs, 9), AvatarBuyResult::NoSuchAvatar);
    // Checked after all four refusals, so none of them may have touched the chips, the picture or
    // the state.
    EXPECT_EQ(gs->myProfile.myInfo.chip, 599);
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, before);
    EXPECT_EQ(gs->_avatarStoreList[7].state, Avatar_Consume_State::Buy);

    // The video path marks the avatar as purchased and puts it to use in one step, without
    // charging chips.
    EXPECT_TRUE(UnlockAvatarByVideo(*gs, 8));
    EXPECT_EQ(gs->_avatarStoreList[8].state, Avatar_Consume_State::Purchased);
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, "8");
    EXPECT_EQ(gs->myProfile.myInfo.chip, 599);
}

TEST_F(AvatarStoreTest, AnUploadedPictureSurvivesARestart) {
    Launch();
    // The cropper's output at the profile file, then made the user's picture.
    tp.images.files[gs->profileSavePath] = "cropped";
    gs->myProfile.myInfo.profileUrl = gs->profileSavePath;
    // The picture was set directly on the field, so it is this call that has to bring it into the
    // store.
    gs->OnApplicationQuit();
    Launch();
    // The start step must not write the default picture over a file that still reads.
    EXPECT_EQ(tp.images.files[gs->profileSavePath], "cropped");
    EXPECT_EQ(gs->myProfile.myInfo.profileUrl, gs->profileSavePath);
    EXPECT_EQ(gs->userProfileSprite, "file:" + gs->profileSavePath);
}

}  // namespace
}  // namespace spades::test
