/*
 * Draws the sign-in form, the leaderboard and the store's review and update cards. Each screens
 * object owns one full-size container under the layer it is given, adds its popups there and
 * destroys the container when it goes. ModalPanel supplies the dim and the titled panel, the Show
 * methods fill that panel, and the buttons hand the player's choice to the caller's callbacks.
 * Pressing a button does not close a popup here: the callback's owner does that with the returned
 * node. Child names such as "panel/notnow" are looked up again later, so they must stay in step.
 */
#include "ui/PlatformScreens.h"

#include <memory>

#include "app/engine/Image.h"
#include "app/engine/Popup.h"
#include "app/engine/Text.h"
#include "app/engine/Tween.h"
#include "core/Helpers.h"
#include "ui/Kit.h"

namespace spades {
namespace {

using namespace kit;

// Two of these side by side at x -125 and 125 leave a gap of 30, from -15 to 15.
constexpr Vec2 kPanelButton{220, 76};
constexpr float kPanelButtonFont = 28;

Node& Container(Node& layer, const char* name) {
    Node& container = layer.Add<Node>(name);
    container.fillParent = true;
    return container;
}

void DestroyContainer(NodeRef<Node>& layer) {
    // The layer may have been torn down first, which leaves the reference empty, or the container
    // may already be queued; both cases are skipped.
    if (Node* n = layer.Get(); n && !n->IsDestroyQueued()) n->Destroy();
}

// A modal panel over a dimmed screen (children "dim" and "panel", the title "panel/title");
// the caller fills it.
Image& ModalPanel(Node& screen, Vec2 size, const std::string& title, float titleFont = 36) {
    // The title sits 52 below the panel's top edge whatever the height: on a panel 400 high that
    // is y 148. The dim is added before the panel, and callers find both by name, so the names and
    // the nesting matter.
    screen.fillParent = true;
    Image& dim = Picture(screen, "dim", PlatformArt::kSolid, {}, {}, Palette::kModalDim);
    dim.fillParent = true;
    dim.raycastTarget = true;  // swallows presses meant for the screen below
    dim.onClick = [](const PointerEvent&) {};
    Image& panel = Panel(screen, "panel", PlatformArt::kPanelLight, {}, size);
    panel.raycastTarget = true;
    Label(panel, "title", title, {0, size.y * 0.5f - 52}, titleFont, Palette::kInk, {.bold = true, .shadow = false});
    return panel;
}

Button& PanelButton(Node& panel, const std::string& action, const char* sprite, const std::string& label, Vec2 at,
                    std::function<void()> pressed) {
    // The action serves as both node name and action text, which makes the button reachable as
    // "panel/" plus the action. The callback is called without a check, so it must not be empty.
    return TextButton(panel, action, sprite, action, label, at, kPanelButton, kPanelButtonFont,
                      [pressed = std::move(pressed)](const std::string&) { pressed(); });
}

}  // namespace

// --- game services

NodeGameServicesScreens::NodeGameServicesScreens(Node& layer) : layer_(&Container(layer, "GameServices")) {}

NodeGameServicesScreens::~NodeGameServicesScreens() { DestroyContainer(layer_); }

Node& NodeGameServicesScreens::ShowSignIn(std::function<void()> confirm, std::function<void()> cancel) {
    // A popup: the back key cancels it, as on a phone.
    Popup& screen = layer_->Add<Popup>("SignIn");
    // The handler takes its own copy of cancel. It has to be made before the CANCEL button below,
    // which moves the original away.
    screen.SetBack([cancel] {
        cancel();
        return true;
    });
    Image& panel = ModalPanel(screen, {680, 400}, "Game services sign-in");
    Text& ask = Label(panel, "message", "Choose the name other players see on the leaderboard.", {0, 70}, 24,
                      Palette::kInkSoft, {.shadow = false});
    ask.wrapWidth = 600;
    Image& field =
        Panel(panel, "field", PlatformArt::kPill, {0, -10}, {520, 64}, kPillSlice, WithAlpha(Palette::kWhite, 0.9f));
    // The bar stands for a text cursor. ShowTypedName finds this text by the path
    // "panel/field/name".
    Text& name = Label(field, "name", "|", {}, 30, Palette::kInk, {.shadow = false});
    name.fillParent = true;
    PanelButton(panel, "signin", PlatformArt::kButtonGreen, "SIGN IN", {125, -120}, std::move(confirm));
    PanelButton(panel, "cancel", "button/grey", "CANCEL", {-125, -120}, std::move(cancel));
    return screen;
}

// Replaces the whole text and puts the cursor back at the end: "Ann" is shown as "Ann|". The node
// must be the one ShowSignIn returned; if the path is not found, nothing changes.
void NodeGameServicesScreens::ShowTypedName(Node& signIn, const std::string& typed) {
    if (Text* t = signIn.FindAs<Text>("panel/field/name")) t->text = typed + "|";
}

Node& NodeGameServicesScreens::ShowLeaderboard(const std::string& summary, const std::vector<BoardRow>& rows,
                                               std::function<void()> close) {
    // Eight rows between the rank line and CLOSE, which sits below the eighth (the player's own
    // when ranked further down), never over it.
    constexpr float kPanelHeight = 660, kFirstRowY = 170, kRowHeight = 44, kRowStep = 50, kCloseY = -270;
    // The eighth row is centred at 170 - 7 * 50 = -180 and ends at -202, while CLOSE starts at
    // -232. The loop does not limit the rows, so the caller must pass eight at most.
    Popup& screen = layer_->Add<Popup>("Leaderboard");
    screen.SetBack([close] {
        close();
        return true;
    });
    Image& panel = ModalPanel(screen, {760, kPanelHeight}, "Leaderboard");
    Label(panel, "rank", summary, {0, kPanelHeight * 0.5f - 104}, 26, Palette::kInkSoft,
          {.bold = true, .shadow = false});
    // Rows as the kit's dark bars, a medal for each of the first three places and the
    // player's own row in the gold-rimmed seat panel with their picture.
    float y = kFirstRowY;
    for (const BoardRow& r : rows) {
        // The name comes from the place, not the position in the list, so a player ranked 57th
        // gets "row57" even as the eighth row.
        Image& row = Panel(panel, "row" + std::to_string(r.place),
                           r.mine ? PlatformArt::kPanelSeat : PlatformArt::kPanelDark, {0, y}, {680, kRowHeight}, 20);
        // The lower bound matters as much as the upper one: place 2 reads kMedals[1], and a place
        // of 0 takes the plain medal instead of index -1.
        const bool medal = r.place >= 1 && r.place <= 3;
        Image& badge = Picture(row, "medal", medal ? PlatformArt::kMedals[r.place - 1] : PlatformArt::kMedalPlain,
                               {-304, 0}, {40, 40});
        // A rank in the thousands shrinks inside its medal.
        Label(badge, "place", std::to_string(r.place), {}, 20, medal ? Palette::kInk : Palette::kCream,
              {.bold = true, .box = {34, 30}, .shadow = false, .shrinkToFit = true});
        Picture(row, "picture", r.picture.empty() ? PlatformArt::kDefaultPicture : r.picture, {-254, 0}, {36, 36});
        // Columns are boxes around their centres: the name runs from -224 to 76 and the score from
        // 90 to 310, so a long name shrinks before it reaches the score.
        Label(row, "name", r.name, {-74, 0}, 22, r.mine ? Palette::kGold : Palette::kCream,
              {.bold = r.mine, .align = TextAlign::Left, .box = {300, 40}, .shadow = false, .shrinkToFit = true});
        Label(row, "score", FormatN0(r.score), {200, 0}, 22, Palette::kGold,
              {.bold = true, .align = TextAlign::Right, .box = {220, 40}, .shadow = false});
        y -= kRowStep;
    }
    PanelButton(panel, "close", PlatformArt::kButtonGreen, "CLOSE", {0, kCloseY}, std::move(close));
    return screen;
}

// --- store

NodeStoreScreens::NodeStoreScreens(Node& layer) : layer_(&Container(layer, "Store")) {}

NodeStoreScreens::~NodeStoreScreens() { DestroyContainer(layer_); }

Node& NodeStoreScreens::MakeCard(const std::string& name, const std::string& title, const std::string& message) {
    // Only one store card is kept at a time. A card still open is destroyed here without its
    // finish callback being called.
    if (Node* old = card_.Get(); old && !old->IsDestroyQueued()) old->Destroy();
    Popup& card = layer_->Add<Popup>(name);
    // The back key says NOT NOW, as the card's own button does.
    card.SetBack([c = &card] {
        // The button is looked up when the key is pressed because the Show methods add it only
        // after MakeCard returns. Any new card therefore needs a button named "notnow" for the
        // back key to work.
        if (auto* b = c->FindAs<Button>("panel/notnow"); b && b->onAction) {
            // A copy is called because the callback may destroy the button that holds the original
            // while it is still running.
            const auto act = b->onAction;  // it closes the card
            act(b->action);
        }
        return true;
    });
    Image& panel = ModalPanel(card, {640, 380}, title, 34);
    // ModalPanel has just made this child, so the lookup cannot come back empty. The start values
    // below must be set before the tweens begin.
    Image& dim = *card.FindAs<Image>("dim");
    Text& m = Label(panel, "message", message, {0, 70}, 24, Palette::kInkSoft, {.shadow = false});
    m.wrapWidth = 560;
    dim.opacity = 0;
    panel.SetScale(0.85f);
    Tween::Fade(dim, 1, kCardOpen).Ease(Ease::OutQuad);
    Tween::Scale(panel, 1, kCardOpen).Ease(Ease::OutBack);
    card_ = &card;
    return card;
}

Node& NodeStoreScreens::ShowReviewCard(int stars, std::function<void(int)> onStars, std::function<void(bool)> finish) {
    Node& card = MakeCard("ReviewCard", "Enjoying Spades?", "Tap a star to rate it on the store.");
    Node& panel = *card.Find("panel");
    // The kit's own star picture, lit (untinted: it is gold itself) or dimmed.
    auto glyphs = std::make_shared<std::vector<NodeRef<Button>>>();
    // All star handlers share one list, which is still being filled while they are made; by the
    // first tap it holds every star. It keeps references that can go empty, not the buttons
    // themselves.
    for (int i = 1; i <= stars; ++i) {
        const std::string action = "star" + std::to_string(i);
        Button& star = panel.Add<Button>(action, PlatformArt::kStar, action);
        star.size = {76, 76};
        // The row is centred for five stars: they stand at -176, -88, 0, 88 and 176. Another count
        // would need another middle than 3.
        star.position = {float(i - 3) * 88, -10};
        glyphs->emplace_back(&star);
        star.onAction = [i, glyphs, onStars](const std::string&) {
            // Every star is recoloured on each tap, so a lower choice dims the ones above it:
            // tapping the third lights indexes 0 to 2 and dims the rest.
            for (size_t k = 0; k < glyphs->size(); ++k)
                if (Button* b = (*glyphs)[k].Get())
                    b->color = int(k) < i ? Palette::kWhite : WithAlpha(Palette::kStarOff, 0.6f);
            if (onStars) onStars(i);
        };
    }
    // Both buttons call the same function object. SUBMIT passes true even if no star was tapped,
    // and the count travels only through onStars, so the caller has to remember the last one.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(finish));
    PanelButton(panel, "notnow", PlatformArt::kButtonGrey, "NOT NOW", {-125, -120}, [shared] { (*shared)(false); });
    PanelButton(panel, "submit", PlatformArt::kButtonGreen, "SUBMIT", {125, -120}, [shared] { (*shared)(true); });
    return card;
}

Node& NodeStoreScreens::ShowUpdateCard(const std::string& version, std::function<void(bool)> finish) {
    Node& card = MakeCard(
        "UpdateCard", "Update available",
        "Version " + version + " of Spades is in the store. Update now to keep playing with the newest tables.");
    Node& panel = *card.Find("panel");
    // Shared by the two buttons as on the review card; the back key arrives as false through
    // "notnow".
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(finish));
    PanelButton(panel, "notnow", PlatformArt::kButtonGrey, "NOT NOW", {-125, -120}, [shared] { (*shared)(false); });
    PanelButton(panel, "update", PlatformArt::kButtonGreen, "UPDATE", {125, -120}, [shared] { (*shared)(true); });
    return card;
}

}  // namespace spades
