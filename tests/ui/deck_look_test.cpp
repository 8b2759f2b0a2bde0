// The deck look: read from the settings (a bad value is the standard look, logged), the
// one key of a card face in each look, and the faces already shown taking a new look.
#include <gtest/gtest.h>

#include <string>

#include "app/engine/Engine.h"
#include "app/platform/Settings.h"
#include "core/Log.h"
#include "ui/Kit.h"

namespace spades {
namespace {

using namespace kit;

// The deck look is shared state that CardSprite and WithDeckLook read, so it outlives a test.
// Resetting it after each test keeps a look set in one from changing the sprite names another
// expects.
class DeckLookTest : public ::testing::Test {
protected:
    void TearDown() override { SetDeckLook({}); }
};

TEST_F(DeckLookTest, TheSettingsChooseTheLookAndABadValueIsStandardWithALogLine) {
    struct Case {
        // Both settings are kept as raw JSON so that a case can store the wrong type, such as the
        // number 4 for the style or the text "yes" for the large index.
        nlohmann::json style, large;
        DeckLook look;
        bool logged;
    };
    // The two settings fall back separately: "fourColour" with "yes" keeps the four colours, drops
    // only the large index and still logs.
    const Case cases[] = {
        {"standard", false, {false, false}, false}, {"fourColour", false, {true, false}, false},
        {"standard", true, {false, true}, false},   {"fourColour", true, {true, true}, false},
        {"FourColour", true, {false, true}, true},  // names are exact
        {"rainbow", false, {false, false}, true},   {"", false, {false, false}, true},
        {4, false, {false, false}, true},  // not a text
        {"fourColour", "yes", {true, false}, true},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.Set(SettingKey::kDeckStyle, c.style);
        settings.Set(SettingKey::kLargeIndex, c.large);
        // The capture starts after both settings are stored, so only what DeckLookFromSettings
        // logs is counted.
        Log::StartCapture();
        const DeckLook look = DeckLookFromSettings(&settings);
        const std::string log = Log::StopCapture();
        EXPECT_EQ(look, c.look) << c.style << " " << c.large;
        EXPECT_EQ(!log.empty(), c.logged) << c.style << " " << c.large << ": " << log;
    }
    // The built-in defaults are today's look.
    Settings defaults;
    EXPECT_EQ(DeckLookFromSettings(&defaults), DeckLook{});
    // A null settings pointer is valid input and gives the standard look.
    EXPECT_EQ(DeckLookFromSettings(nullptr), DeckLook{});
}

// The look is a suffix on the face's key: none for standard, "/4" for four colours, "/L" for the
// large index and "/4L" for both.
TEST_F(DeckLookTest, OneKeyPerLookAndItsCardNameReadsBack) {
    struct Case {
        DeckLook look;
        const char* key;
    };
    for (const Case& c : {Case{{false, false}, "card/K-14"}, Case{{true, false}, "card/K-14/4"},
                          Case{{false, true}, "card/K-14/L"}, Case{{true, true}, "card/K-14/4L"}}) {
        SetDeckLook(c.look);
        EXPECT_EQ(CurrentDeckLook(), c.look);
        EXPECT_EQ(CardSprite("K-14"), c.key);
        EXPECT_EQ(CardNameOfSprite(c.key), "K-14") << c.key;
        // An old suffix is replaced, not added to: under the standard look "card/K-14/4L" goes
        // back to "card/K-14".
        EXPECT_EQ(WithDeckLook("card/K-14/4L"), c.key);
        EXPECT_EQ(WithDeckLook("card/K-14"), c.key);
        // Anything but a face stays as it is.
        EXPECT_EQ(WithDeckLook("card/back"), "card/back");
        EXPECT_EQ(WithDeckLook("icon/score"), "icon/score");
    }
    for (const char* name : {"L-2", "S-10", "F-11", "K-13"})
        EXPECT_EQ(CardNameOfSprite(std::string("card/") + name + "/L"), name);
    // Near misses that must not read as a face: an empty, unknown or doubled suffix, ranks 1 and
    // 15 just outside the range, a leading zero, an unknown suit, a missing dash, and a face name
    // that does not start the key.
    for (const char* other :
         {"card/back", "card/highlight", "card/face", "card/K-14/", "card/K-14/X", "card/K-14/4/L", "card/K-1",
          "card/K-15", "card/K-014", "card/Z-3", "card/K3", "coin", "", "file:/card/K-14", "suit/K"})
        EXPECT_FALSE(CardNameOfSprite(other).has_value()) << other;
}

TEST_F(DeckLookTest, AppliedLookRestylesEveryFaceShownAndNothingElse) {
    Engine engine;
    Node& root = engine.Root();
    Image& face = Picture(root, "face", CardSprite("S-9"), {}, {150, 210});
    // Two levels down, so restyling has to walk the whole tree and not just the root's children.
    Node& deep = root.Add<Node>("panel").Add<Node>("row");
    Image& hidden = Picture(deep, "hidden", CardSprite("F-12"), {}, {150, 210});
    hidden.SetActive(false);  // a face put away is right when it shows again
    Button& button = deep.Add<Button>("cell", CardSprite("L-14"));
    Image& back = Picture(root, "back", "card/back", {}, {150, 210});
    Image& coin = Picture(root, "coin", "coin", {}, {64, 64});

    Settings settings;
    settings.Set(SettingKey::kDeckStyle, "fourColour");
    settings.Set(SettingKey::kLargeIndex, true);
    ApplyDeckLook(&settings, root);
    EXPECT_EQ(face.sprite, "card/S-9/4L");
    EXPECT_EQ(hidden.sprite, "card/F-12/4L");
    EXPECT_EQ(button.sprite, "card/L-14/4L");
    EXPECT_EQ(back.sprite, "card/back");
    EXPECT_EQ(coin.sprite, "coin");
    EXPECT_EQ(CardSprite("K-2"), "card/K-2/4L");  // and the faces opened from now on
    // RestyleCards returns how many sprites it changed; the three faces already have the current
    // look, so a second pass finds nothing to do.
    EXPECT_EQ(RestyleCards(root), 0);

    // Only the style goes back. The large index is still on in the settings, which leaves "/L".
    settings.Set(SettingKey::kDeckStyle, "standard");
    ApplyDeckLook(&settings, root);
    EXPECT_EQ(face.sprite, "card/S-9/L");
    SetDeckLook({});
    // SetDeckLook alone leaves shown sprites as they are. This pass changes the three faces, the
    // hidden one included, and skips the back and the coin.
    EXPECT_EQ(RestyleCards(root), 3);
    EXPECT_EQ(face.sprite, "card/S-9");
    EXPECT_EQ(button.sprite, "card/L-14");
}

}  // namespace
}  // namespace spades
