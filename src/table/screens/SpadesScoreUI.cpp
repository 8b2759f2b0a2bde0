/*
 * Builds and drives the scorecard popup: a page per hand with eight rows, in a partnership layout
 * or a Solo layout picked by the table's variant. SpadesScoreUI owns the player header and two
 * page controllers, which share the paging of ScorePager and one set of footer controls. Seat
 * scores arrive as HandData pointers and are turned into text at once, so a finished page keeps
 * its figures while the newest one is rewritten whenever the card opens. At a hand's end
 * ScoreUpdate scores, stores and shows the result, and the continue button goes through
 * NewRoundStart to the next hand or the result screen. A hand's page has to be added before its
 * figures can be refreshed.
 */
#include "table/screens/SpadesScoreUI.h"

#include <algorithm>
#include <charconv>

#include "app/engine/Tween.h"
#include "app/platform/PrefsStore.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "player/GS.h"
#include "rules/Scoring.h"
#include "table/screens/HandCoach.h"
#include "table/screens/HandReviewUI.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/SpadesWinUI.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;
using namespace ScoreLayout;

// The Inst pointers own nothing: each constructor sets its own, and the destructor takes it back.
SpadesScoreUI* SpadesScoreUI::Inst = nullptr;
SpadesScorecardProfileCell* SpadesScorecardProfileCell::Inst = nullptr;
SpadesNormalScoreController* SpadesNormalScoreController::Inst = nullptr;
SpadesSoloScoreController* SpadesSoloScoreController::Inst = nullptr;

namespace {

// The row number is also the index into Config::scorecardTitles and the argument of GetIndexValue,
// so titles, values and the row constants below must keep the same order.
constexpr int kRowCount = 8;
constexpr int kRoundPointsRow = 4;
constexpr int kTotalPointsRow = 7;
constexpr int kBagPenaltyRow = 5;

// The two points rows are taller and get gold, bold text; RowY must use the same test as the row
// builder or the rows would overlap.
bool WideRow(int k) { return k == kRoundPointsRow || k == kTotalPointsRow; }

std::string RowTitle(int k, bool solo, int bagLimit = 0) {
    std::string title(Config::scorecardTitles[size_t(k)]);
    // The bag penalty row names the limit that brings it (the house rules' where they set one).
    if (bagLimit <= 0) bagLimit = solo ? kSoloBagLimit : kPartnerBagLimit;
    // With a limit of 7 the title gets "7-" in front; a limit of zero or less has already been
    // replaced by the variant's default.
    if (k == kBagPenaltyRow) return std::to_string(bagLimit) + "-" + title;
    return title;
}

// Returns the centre of row k, measured from the page's middle. It starts 4 below the top edge and
// walks down: row 5 lies below four normal rows, one wide row and five gaps, then half its own
// height.
float RowY(int k) {
    float y = kPageHeight * 0.5f - 4;
    for (int i = 0; i <= k; ++i) {
        const float h = WideRow(i) ? kWideRowHeight : kRowHeight;
        if (i == k) return y - h * 0.5f;
        y -= h + kRowGap;
    }
    // Reached only for a negative k, when the loop does not run at all.
    return 0;
}

// The row's band and title; the values are added by the row kind.
Node& MakeRowElement(Node& page, int k, bool solo, Text*& title) {
    const float h = WideRow(k) ? kWideRowHeight : kRowHeight;
    Node& row = page.Add<Node>("row" + std::to_string(k));
    row.position = {0, RowY(k)};
    row.size = {kPageWidth - 10, h};
    // Even rows get a stronger white tint than odd ones so the eye can follow a line across the
    // columns.
    const Color band = WideRow(k) ? WithAlpha(kHalo, 0.13f) : WithAlpha(kWhite, k % 2 == 0 ? 0.07f : 0.025f);
    Panel(row, "band", "solid", {0, 0}, row.size, 0, band);
    // The label goes back to the caller through title, so the wording can be changed after the row
    // exists. The box is 210 wide and placed by its centre, hence the 105 that puts its left edge
    // on kTitleLeft.
    title = &Label(row, "title", RowTitle(k, solo), {kTitleLeft + 105, 0}, WideRow(k) ? 21 : 19,
                   WideRow(k) ? kGold : kMuted, {.bold = WideRow(k), .align = TextAlign::Left, .box = {210, h}});
    return row;
}

Text& ValueText(Node& parent, const char* name, float x, float width, float h, bool strong, Color color = kCream) {
    return Label(parent, name, "", {x, 0}, strong ? 24 : 21, color, {.bold = strong, .box = {width, h}});
}

// The whole text has to be a number: "12" gives 12 and "-5" gives -5, while an empty text, "3a" or
// a value too large for int gives 0.
int ReadInt(const std::string& text) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
    return value;
}

// Stands in for a seat without data, so the row code can follow every pointer without a null
// check.
const HandData kEmptyHand{};

}  // namespace

// ---------------------------------------------------------------- header

SpadesScorecardProfileCell::SpadesScorecardProfileCell(Node& parent, bool solo) {
    Inst = this;
    root = &parent.Add<Node>(solo ? "SoloScoreProfile" : "NormalScoreProfile");
    root->size = {kPageWidth, 96};
    for (int s = 0; s < kSeatCount; ++s) {
        const float x = solo ? kSoloSeatX[size_t(s)] : kNormalSeatX[size_t(s)];
        // In a partnership game the even seats (0 and 2) wear the US colour and the odd ones THEM;
        // in Solo just the user's seat 0 stands out.
        const Color ring = solo ? (s == 0 ? kGold : kMuted) : (s % 2 == 0 ? kTeamUs : kTeamThem);
        Node& seat = root->Add<Node>("seat" + std::to_string(s));
        seat.position = {x, 0};
        Picture(seat, "ring", "glow/ring", {0, 14}, {70, 70}, ring);
        userImg[size_t(s)] = &Picture(seat, "picture", "profile/default", {0, 14}, {54, 54});
        userNametxt[size_t(s)] =
            &Label(seat, "name", "", {0, -30}, 17, s == 0 ? kGold : kCream,
                   {.bold = s == 0, .box = {solo ? kSoloColumnWidth : kNormalColumnWidth + 6, 24}});
    }
    if (!solo) {
        Label(*root, "team1", "US", {kTeam1X, 6}, 24, kTeamUs, {.bold = true});
        Label(*root, "team2", "THEM", {kTeam2X, 6}, 24, kTeamThem, {.bold = true});
        Label(*root, "team1sub", "TEAM", {kTeam1X, -26}, 14, kMuted);
        Label(*root, "team2sub", "TEAM", {kTeam2X, -26}, 14, kMuted);
    }
    Label(*root, "corner", "PLAYERS", {kTitleLeft + 105, 6}, 16, kMuted, {.align = TextAlign::Left, .box = {210, 24}});
}

// The pointer is cleared only while it still names this object, so a newer one that has already
// taken it over is not lost. The controllers and the scorecard do the same.
SpadesScorecardProfileCell::~SpadesScorecardProfileCell() {
    if (Inst == this) Inst = nullptr;
}

// Seats past the fourth are ignored, and a seat without detail or picture keeps the blank name or
// default picture it was built with.
void SpadesScorecardProfileCell::SetScoreCardDetail(const std::vector<TablePlayerUIInfo>& seats) {
    for (size_t s = 0; s < kSeatCount && s < seats.size(); ++s) {
        if (seats[s].detail) userNametxt[s]->text = FilterTxt(seats[s].detail->username);
        if (!seats[s].pp.empty()) userImg[s]->sprite = seats[s].pp;
    }
}

// ---------------------------------------------------------------- rows and pages

void SpadesNormalPointCell::addPointCell(int k, const std::array<const HandData*, kSeatCount>& seats) {
    // The index is kept in the cell so that a later refresh can refill it without knowing where it
    // stands in the list.
    row = k;
    auto value = [&](int seat) { return std::to_string(seats[size_t(seat)]->GetIndexValue(k)); };
    // Rows 0, 1 and 3 have a figure per player, and a team's figure is the sum of its two seats: 3
    // for seat 0 and 4 for seat 2 show 7 under US.
    if (k == 0 || k == 1 || k == 3) {
        player1txt->text = value(0);
        player2txt->text = value(1);
        player3txt->text = value(2);
        player4txt->text = value(3);
        team1txt->text = To_String(player1txt->text, player3txt->text);
        team2txt->text = To_String(player2txt->text, player4txt->text);
        return;
    }
    // In the other rows the value belongs to the side, so seat 0 speaks for US and seat 1 for
    // THEM; adding the partners here would count it twice.
    team1txt->text = value(0);
    team2txt->text = value(1);
    // From row 4 on the four player columns are hidden; row 2 keeps them, but their texts stay
    // empty as built.
    if (k >= 4) pointObj->SetActive(false);
}

std::string SpadesNormalPointCell::To_String(const std::string& a, const std::string& b) {
    return std::to_string(ReadInt(a) + ReadInt(b));
}

// In Solo each seat is its own side, so every row has four values and no sums.
void SpadesSoloPointCell::addPointCell(int k, const std::array<const HandData*, kSeatCount>& seats) {
    row = k;
    for (size_t s = 0; s < kSeatCount; ++s) playertxt[s]->text = std::to_string(seats[s]->GetIndexValue(k));
}

// Fills a page whose root has already been set. The cells hold plain pointers to nodes that belong
// to the page, so they are of use only as long as those nodes live.
void SpadesNormalHand::MakeNormalScore(const std::array<const HandData*, kSeatCount>& seats) {
    normalPointList.clear();
    for (int k = 0; k < kRowCount; ++k) {
        SpadesNormalPointCell cell;
        Node& row = MakeRowElement(*root, k, false, cell.centerTitle);
        const float h = row.size.y;
        const bool strong = WideRow(k);
        cell.element = &row;
        // The player texts hang under one node so that addPointCell can hide the four together;
        // the team texts sit on the row itself and stay visible.
        cell.pointObj = &row.Add<Node>("pointObj");
        cell.pointObj->fillParent = true;
        cell.player1txt = &ValueText(*cell.pointObj, "player1", kNormalSeatX[0], kNormalColumnWidth, h, false);
        cell.player2txt = &ValueText(*cell.pointObj, "player2", kNormalSeatX[1], kNormalColumnWidth, h, false);
        cell.player3txt = &ValueText(*cell.pointObj, "player3", kNormalSeatX[2], kNormalColumnWidth, h, false);
        cell.player4txt = &ValueText(*cell.pointObj, "player4", kNormalSeatX[3], kNormalColumnWidth, h, false);
        cell.team1txt = &ValueText(row, "team1", kTeam1X, kNormalColumnWidth, h, true, strong ? kGold : kCream);
        cell.team2txt = &ValueText(row, "team2", kTeam2X, kNormalColumnWidth, h, true, strong ? kGold : kCream);
        // Writes through the text pointers, so it has to come after the last of them is set.
        cell.addPointCell(k, seats);
        normalPointList.push_back(cell);
    }
}

// Same steps as the partnership page, with one column per seat and root likewise set beforehand.
void SpadesSoloHand::GenerateSolocore(const std::array<const HandData*, kSeatCount>& seats) {
    soloPointList.clear();
    for (int k = 0; k < kRowCount; ++k) {
        SpadesSoloPointCell cell;
        Node& row = MakeRowElement(*root, k, true, cell.centerTitle);
        cell.element = &row;
        for (size_t s = 0; s < kSeatCount; ++s)
            cell.playertxt[s] = &ValueText(row, ("player" + std::to_string(s + 1)).c_str(), kSoloSeatX[s],
                                           kSoloColumnWidth, row.size.y, WideRow(k), WideRow(k) ? kGold : kCream);
        cell.addPointCell(k, seats);
        soloPointList.push_back(cell);
    }
}

// ---------------------------------------------------------------- paging

ScorePager::ScorePager(Node& pageArea, Text& handtxt, Button& prev, Button& next)
    : viewport(&pageArea), Handtxt(&handtxt), prevBtn(&prev), nextBtn(&next) {
    // Pages are placed side by side in this strip, and paging slides the strip behind the fixed
    // page area.
    cellParent = &pageArea.Add<Node>("cellParent");
    cellParent->size = {kPageWidth, kPageHeight};
    // The page area takes the whole gesture (drags included) so a swipe ends on it.
    pageArea.raycastTarget = true;
    pageArea.onPointerDown = [this](const PointerEvent& e) { OnPointerDown(e); };
    pageArea.onPointerUp = [this](const PointerEvent& e) { OnPointerUp(e); };
    pageArea.onBeginDrag = [](const PointerEvent&) {};
    pageArea.onDrag = [](const PointerEvent&) {};
    pageArea.onEndDrag = [](const PointerEvent&) {};
}

// The place comes from the current page count: with two hands listed, the new page is "hand3" at
// two page widths. The caller must add its hand to the list afterwards, or the next page would
// land on the same spot.
Node& ScorePager::NewPageRoot() {
    const int index = PageCount();
    Node& page = cellParent->Add<Node>("hand" + std::to_string(index + 1));
    page.size = {kPageWidth, kPageHeight};
    page.position = {float(index) * kPageWidth, 0};
    return page;
}

// noOfPage is the index of the last page, not the number of pages, so page stays between 0 and
// noOfPage. Any other action leaves everything as it was.
void ScorePager::OnBtnClick(const std::string& str) {
    if (str == "prev") {
        if (page > 0) page -= 1;
    } else if (str == "next") {
        if (page < noOfPage) page += 1;
    } else {
        return;
    }
    UpdateHandLbl();
}

void ScorePager::OnPointerDown(const PointerEvent& event) { touchPos = event.position; }

// The distance is release minus touch, so a swipe to the left is negative and brings the next
// page, by one page however long the swipe. A short one changes no page but still scrolls to the
// current one.
void ScorePager::OnPointerUp(const PointerEvent& event) {
    if (PageCount() <= 1) return;
    const float d = event.position.x - touchPos.x;
    if (d < -kSwipeDistance) {
        if (page < noOfPage) page += 1;
    } else if (d > kSwipeDistance) {
        if (page > 0) page -= 1;
    }
    UpdateHandLbl();
}

void ScorePager::UpdateHandLbl() {
    // One page has nowhere to scroll to (and nothing to divide by).
    const float target = noOfPage > 0 ? std::min(1.0f, page / noOfPage) : 0.0f;
    // target is a share of the whole strip: on the second of three pages it is 1 / 2 = 0.5.
    // Starting from _scrolbar lets a quick second press go on from wherever the strip stands.
    Tween::Value(*viewport, _scrolbar, target, ScoreTiming::kPageScroll, [this](float v) { scrollValue(v); })
        .Ease(Ease::OutExpo)
        .Key("scroll");
    Handtxt->text = "HAND " + std::to_string(int(page) + 1);
    UpdateBtns();
}

// An arrow shows only where there is a page to go to, so both are gone with a single page.
void ScorePager::UpdateBtns() {
    const bool several = PageCount() > 1;
    prevBtn->SetActive(several && page > 0);
    nextBtn->SetActive(several && page < noOfPage);
}

// Turns the share back into a position: 0.5 with noOfPage 2 moves the strip one page width left.
// As noOfPage takes part, the same share means another place once a page is added.
void ScorePager::scrollValue(float value) {
    _scrolbar = value;
    cellParent->position.x = -value * noOfPage * kPageWidth;
}

// Jumps without animation. The running scroll is cancelled first, since its next step would pull
// the strip back; with no pages at all the label falls back to "HAND 1".
void ScorePager::ShowLastPage() {
    Tween::CancelAll(*viewport);
    page = std::max(0, PageCount() - 1);
    scrollValue(1);
    Handtxt->text = "HAND " + std::to_string(int(page) + 1);
    UpdateBtns();
}

SpadesNormalScoreController::SpadesNormalScoreController(Node& pageArea, Text& handtxt, Button& prev, Button& next)
    : ScorePager(pageArea, handtxt, prev, next) {
    Inst = this;
}
SpadesNormalScoreController::~SpadesNormalScoreController() {
    if (Inst == this) Inst = nullptr;
}

// Adds the page without turning to it; ShowLastPage does that. NewPageRoot must run before the
// push, because it counts the hands already listed.
void SpadesNormalScoreController::AddNewNormalHand(const std::array<const HandData*, kSeatCount>& seats) {
    SpadesNormalHand hand;
    hand.root = &NewPageRoot();
    hand.MakeNormalScore(seats);
    normalHandlist.push_back(std::move(hand));
    // The list has just grown, so size() - 1 cannot wrap below zero.
    noOfPage = float(normalHandlist.size() - 1);
}

// The nodes go together with the cells that point at them, and noOfPage is zeroed before the strip
// is moved home. Label and arrows are left for the caller to update.
void SpadesNormalScoreController::RemoveAllPages() {
    cellParent->DestroyChildren();
    normalHandlist.clear();
    noOfPage = 0;
    page = 0;
    scrollValue(0);
}

SpadesSoloScoreController::SpadesSoloScoreController(Node& pageArea, Text& handtxt, Button& prev, Button& next)
    : ScorePager(pageArea, handtxt, prev, next) {
    Inst = this;
}
SpadesSoloScoreController::~SpadesSoloScoreController() {
    if (Inst == this) Inst = nullptr;
}

// The click sounds even when a single page leaves nothing to turn.
void SpadesSoloScoreController::OnBtnClick(const std::string& str) {
    if (clickSound) clickSound();
    if (PageCount() <= 1) return;
    ScorePager::OnBtnClick(str);
}

void SpadesSoloScoreController::AddNewSoloHand(const std::array<const HandData*, kSeatCount>& seats) {
    SpadesSoloHand hand;
    hand.root = &NewPageRoot();
    hand.GenerateSolocore(seats);
    soloHandlist.push_back(std::move(hand));
    noOfPage = float(soloHandlist.size() - 1);
}

void SpadesSoloScoreController::RemoveAllPages() {
    cellParent->DestroyChildren();
    soloHandlist.clear();
    noOfPage = 0;
    page = 0;
    scrollValue(0);
}

// ---------------------------------------------------------------- the scorecard

SpadesScoreUI::SpadesScoreUI(TableScene& scene) : scene_(scene) {
    Inst = this;
    scene.scoreUI = this;
    // Build reads the table's variant and rules from scene_, so they have to be in place before
    // the scorecard is made.
    Build();
}

SpadesScoreUI::~SpadesScoreUI() {
    // The header cell and controllers are released explicitly, so their Inst pointers are cleared
    // before the scorecard's own registration goes.
    profileCell.reset();
    normalController.reset();
    soloController.reset();
    if (scene_.scoreUI == this) scene_.scoreUI = nullptr;
    if (Inst == this) Inst = nullptr;
}

// Every variant other than Solo, Quick included, uses the partnership pages.
bool SpadesScoreUI::IsSolo() const { return scene_.gs._tableInfo._varient == Varient::Solo; }

// Chosen anew at each call, so the shared buttons follow the variant of the table in play.
ScorePager& SpadesScoreUI::Pager() {
    if (IsSolo()) return *soloController;
    return *normalController;
}

int SpadesScoreUI::HandCount() const { return IsSolo() ? soloController->PageCount() : normalController->PageCount(); }

// Clipping hides the neighbouring pages of the strip. Both areas start at scale 0 until
// RestorePages or InstantiateProfileData shows the one that fits.
Node& SpadesScoreUI::BuildPageArea(Node& parent, const char* name) {
    Node& area = parent.Add<Node>(name);
    area.position = {0, kPagesY};
    area.size = {kPageWidth, kPageHeight};
    area.clipChildren = true;
    area.SetScale(0);
    return area;
}

void SpadesScoreUI::Build() {
    root = &scene_.popups.Add<Node>("scorecard");
    root->fillParent = true;
    root->SetScale(0);
    // The same node carries scale and opacity: scale opens or shuts the card, opacity fades it.
    scoreCanvas = root;

    Image& dim = Panel(*root, "dim", "solid", {0, 0}, kCanvasSize, 0, kNight);
    dim.opacity = 0.7f;
    dim.fillParent = true;
    dim.raycastTarget = true;  // the table below takes no touches while the card is up

    panel = &Panel(*root, "panel", "panel/dark", {0, -6}, {kPanelWidth, kPanelHeight}, 40);
    Panel(*panel, "inner", "solid", {0, kPagesY}, {kPageWidth + 16, kPageHeight + 14}, 0, WithAlpha(kBlack, 0.28f));

    // Column bands: the two sides in their colours (partnership), the user's seat (Solo).
    auto band = [&](Node& area, float x, float w, Color c) {
        Panel(area, "band", "solid", {x, 0}, {w, kPageHeight}, 0, c);
    };
    NormalScorerect = &BuildPageArea(*panel, "NormalScorerect");
    // The band runs from seat 0's column to the US column: its centre is their midpoint, its width
    // their distance plus one column. With columns 80 wide at -100 and 100 it would be 280 wide
    // and cover -140 to 140. It belongs to the area, not the strip, so it stays still while pages
    // slide and survives RemoveAllPages.
    band(*NormalScorerect, (kNormalSeatX[0] + kTeam1X) * 0.5f, kTeam1X - kNormalSeatX[0] + kNormalColumnWidth,
         WithAlpha(kTeamUs, 0.07f));
    // Laid over the wide band, this makes the team's own column a shade stronger.
    band(*NormalScorerect, kTeam1X, kNormalColumnWidth, WithAlpha(kTeamUs, 0.10f));
    band(*NormalScorerect, (kNormalSeatX[1] + kTeam2X) * 0.5f, kTeam2X - kNormalSeatX[1] + kNormalColumnWidth,
         WithAlpha(kTeamThem, 0.07f));
    band(*NormalScorerect, kTeam2X, kNormalColumnWidth, WithAlpha(kTeamThem, 0.10f));
    SoloScorerect = &BuildPageArea(*panel, "SoloScorerect");
    band(*SoloScorerect, kSoloSeatX[0], kSoloColumnWidth, WithAlpha(kHalo, 0.08f));

    Image& ribbon = Panel(*panel, "ribbon", "panel/ribbon", {0, kPanelHeight * 0.5f - 4}, {470, 84}, 0);
    Label(ribbon, "text", "SCORECARD", {0, 6}, 30, kInk, {.bold = true}).shadow.enabled = false;
    _scoreTitle = &Label(*panel, "_scoreTitle", "", {0, kPanelHeight * 0.5f - 66}, 20, kMuted);
    const Varient variant = scene_.gs._tableInfo._varient;
    const RuleSet& rules = scene_.gs.tableRules;
    rulesText =
        &Label(*panel, "rulesText", HouseRuleLines(rules, variant).empty() ? "" : RulesInForceText(rules, variant),
               {-kPanelWidth * 0.5f + 200, kFooterY}, 15, kMuted, {.box = {320, 60}, .shadow = false});
    rulesText->wrapWidth = 320;

    _closeBtn = &IconButton(*panel, "_closeBtn", "icon/close", "scoreclose",
                            {kPanelWidth * 0.5f - 44, kPanelHeight * 0.5f - 42}, 60,
                            [this](const std::string&) { CloseScorecard(); });

    profileParent = &panel->Add<Node>("profileParent");
    profileParent->position = {0, kHeaderY};
    profileParent->size = {kPageWidth, 96};

    handCounter = &panel->Add<Node>("handCounter");
    handCounter->position = {0, kFooterY};
    handCounter->size = {360, 64};
    Image& pill = Panel(*handCounter, "pill", "panel/pill", {0, 0}, {190, 50}, 22);
    // One label and one pair of arrows serve both controllers, so a change of page by either is
    // written to the same nodes.
    Text& handtxt = Label(pill, "Handtxt", "HAND 1", {0, 1}, 24, kGold, {.bold = true});
    auto page = [this](const std::string& action) { Pager().OnBtnClick(action); };
    Button& prev = IconButton(*handCounter, "prevBtn", "icon/back", "prev", {-140, 0}, 56, page);
    Button& next = IconButton(*handCounter, "nextBtn", "icon/back", "next", {140, 0}, 56, page);
    // Both arrows use the back icon, so the next button's is turned half a circle.
    next.FindChild("icon")->rotation = 180;
    prev.SetActive(false);
    next.SetActive(false);

    normalController = std::make_unique<SpadesNormalScoreController>(*NormalScorerect, handtxt, prev, next);
    soloController = std::make_unique<SpadesSoloScoreController>(*SoloScorerect, handtxt, prev, next);
    soloController->clickSound = [this] { scene_.gs.PlaySFX(SoundClip::kClick); };

    reviewBtn = &TextButton(*panel, "review", "button/blue", "review", "REVIEW", {-kPanelWidth * 0.5f + 150, kFooterY},
                            {200, 70}, kButtonFont, [this](const std::string&) {
                                scene_.gs.PlaySFX(SoundClip::kClick);
                                OpenReview();
                            });
    // Both buttons lie on the same spot, the first for Solo and the second for partnership games;
    // at most one may be shown at a time.
    for (size_t i = 0; i < continueBtns.size(); ++i) {
        continueBtns[i] =
            &TextButton(*panel, i == 0 ? "continueSolo" : "continueNormal", "button/green", "continue", "CONTINUE",
                        {kPanelWidth * 0.5f - 170, kFooterY}, {250, 70}, kButtonFont, [this](const std::string&) {
                            scene_.gs.PlaySFX(SoundClip::kClick);
                            NewRoundStart();
                        });
        continueBtns[i]->SetActive(false);
    }
}

// The pointers lead into the table's live seats, so use them at once and don't keep them past a
// change of that list. Seats that are not there point at kEmptyHand.
std::array<const HandData*, kSeatCount> SpadesScoreUI::SeatHands() const {
    std::array<const HandData*, kSeatCount> hands{&kEmptyHand, &kEmptyHand, &kEmptyHand, &kEmptyHand};
    if (!scene_.playUI) return hands;
    const auto& players = scene_.inPlay.Seats();
    for (size_t s = 0; s < kSeatCount && s < players.size(); ++s) hands[s] = &players[s].handDetail;
    return hands;
}

void SpadesScoreUI::SetUserInfo() {
    // The old cell is dropped before its nodes are destroyed, so it never outlives what it points
    // to.
    profileCell.reset();
    profileParent->DestroyChildren();
    profileCell = std::make_unique<SpadesScorecardProfileCell>(*profileParent, IsSolo());
    profileCell->SetScoreCardDetail(scene_.gs._playersUIInfo);
}

// Rebuilds the card for a game taken up again: two scored hands and one in play make three pages.
// The hand in play must come last, because later refreshes rewrite the last page. Pages are
// appended, so the card should be empty beforehand.
void SpadesScoreUI::RestorePages(const std::vector<HandScores>& scored, bool handInPlay) {
    SetUserInfo();
    const bool solo = IsSolo();
    (solo ? SoloScorerect : NormalScorerect)->SetScale(1);
    (solo ? NormalScorerect : SoloScorerect)->SetScale(0);
    for (const HandScores& hand : scored) {
        const std::array<const HandData*, kSeatCount> seats = {&hand[0], &hand[1], &hand[2], &hand[3]};
        if (solo)
            soloController->AddNewSoloHand(seats);
        else
            normalController->AddNewNormalHand(seats);
    }
    if (handInPlay) InstantiateProfileData();
}

// Opens the page for a hand that is starting, filled with the seats' present figures, and shows
// the layout that fits the variant.
void SpadesScoreUI::InstantiateProfileData() {
    const bool solo = IsSolo();
    (solo ? SoloScorerect : NormalScorerect)->SetScale(1);
    (solo ? NormalScorerect : SoloScorerect)->SetScale(0);
    const Varient variant = scene_.gs._tableInfo._varient;
    // The row builder knows no table rules and writes the default limit; the title with the limit
    // in force is put over it once the page exists.
    const std::string penaltyTitle =
        RowTitle(kBagPenaltyRow, solo, RulesFor(scene_.gs.tableRules, solo ? Varient::Solo : variant).bagLimit);
    if (solo) {
        soloController->AddNewSoloHand(SeatHands());
        soloController->soloHandlist.back().soloPointList[kBagPenaltyRow].centerTitle->text = penaltyTitle;
    } else {
        normalController->AddNewNormalHand(SeatHands());
        normalController->normalHandlist.back().normalPointList[kBagPenaltyRow].centerTitle->text = penaltyTitle;
    }
}

// Rewrites the newest page from the live seats and turns to it. Earlier pages are not touched:
// their hands' figures are no longer in the seats and exist here only as text.
void SpadesScoreUI::UpdateLatestHandeDetail() {
    const auto hands = SeatHands();
    if (IsSolo()) {
        if (!soloController->soloHandlist.empty())
            for (auto& cell : soloController->soloHandlist.back().soloPointList) cell.addPointCell(cell.row, hands);
    } else {
        if (!normalController->normalHandlist.empty())
            for (auto& cell : normalController->normalHandlist.back().normalPointList)
                cell.addPointCell(cell.row, hands);
    }
    Pager().ShowLastPage();
}

void SpadesScoreUI::onScorecardBtnClick() { UpdateLatestHandeDetail(); }

void SpadesScoreUI::ShowScorecard() {
    scene_.gs.PlaySFX(SoundClip::kClick);
    _scoreTitle->text.clear();
    _closeBtn->SetActive(true);
    _closeBtn->interactable = true;
    // The card needs its full scale before the fade starts, as at scale 0 the fade could not be
    // seen.
    root->SetScale(1);
    OpenScoreCard(true);
    UpdateLatestHandeDetail();
}

void SpadesScoreUI::CloseScorecard() {
    scene_.gs.PlaySFX(SoundClip::kClick);
    OpenScoreCard(false);
}

void SpadesScoreUI::OpenScoreCard(bool isEnable) {
    // Hidden on every opening and closing, so whoever wants a continue button has to show it after
    // this call.
    for (Button* b : continueBtns) b->SetActive(false);
    if (isEnable)
        scene_.gs.PlaySFX(SoundClip::kChipsAdded);
    else if (scene_.playUI)
        scene_.playUI->SetPlayer2Pos();
    handCounter->SetActive(scene_.gs._tableInfo._varient != Varient::Quick);
    // The fade starts from fully clear or fully opaque, whatever the opacity was. When closing,
    // the scale drops to 0 only on completion, so the card stays visible while it fades.
    Tween::Value(*root, isEnable ? 0.0f : 1.0f, isEnable ? 1.0f : 0.0f, ScoreTiming::kFade,
                 [this](float v) { changeAlpha(v); })
        .Ease(Ease::OutExpo)
        .Key("fade")
        .OnComplete([this, isEnable] { completeAnim(isEnable); });
}

void SpadesScoreUI::changeAlpha(float value) { scoreCanvas->opacity = value; }

void SpadesScoreUI::completeAnim(bool isEnable) { root->SetScale(isEnable ? 1.0f : 0.0f); }

// Empties both layouts, whichever is in use, then updates the arrows that the controllers' own
// clearing leaves alone.
void SpadesScoreUI::RemoveAllPages() {
    normalController->RemoveAllPages();
    soloController->RemoveAllPages();
    Pager().UpdateBtns();
}

// ---------------------------------------------------------------- scoring

void SpadesScoreUI::ScoreUpdate() {
    // Call this once per hand, as each call scores, records and counts again. The order matters:
    // ScoreHand comes before the seats' results are copied, and the statistics are counted before
    // anything is stored.
    if (scene_.inPlay.Seats().size() < size_t(kSeatCount)) {
        Log::Error("ScoreUpdate: the table has no four seats to score");
        return;
    }
    scene_.inPlay.ScoreHand();
    scene_.WriteHandRecord(scene_.gs._tableInfo._varient, scene_.playUI->HandNumber());
    // The coach looks at the hand beside the frame loop while the scorecard is up.
    HandCoach::Shared().Request(scene_.gameHands.back());

    CheckCurrentRoundWithUpdate();
    HandScores scored{};
    for (size_t s = 0; s < kSeatCount; ++s) scored[s] = scene_.inPlay.Seats()[s].handDetail;
    if (isResultDeclared(scored, scene_.gs._tableInfo, scene_.gs.tableRules) && scene_.winUI) {
        // The last hand is scored: the result is stored now, not when its screen opens, and
        // the game in progress goes with it, so its pot can never be paid again.
        Wallet::Change change = scene_.gs.wallet.Begin();
        change.Stage([](PrefsStore& s) { s.DeleteKey(kSavedTableKey); });
        scene_.winUI->SettleGame();
        change.Commit();
    } else {
        // The hand's counters and the scored table together.
        scene_.CommitSafePoint(false);
    }
    scene_.Moment("score");
    ShowHandScored();
}

void SpadesScoreUI::ShowHandScored() {
    // This must come first: ShowScorecard turns the close button on and hides both continue
    // buttons, which the two lines below reverse.
    ShowScorecard();
    // At a hand's end only the continue button moves on: a close that did nothing would look live.
    _closeBtn->SetActive(false);
    continueBtns[IsSolo() ? 0 : 1]->SetActive(true);
}

// Passes the four scored hands, and whether seat 0 bid nil, to the ledger along with the user's
// statistics. Nothing is stored here; ScoreUpdate does that afterwards.
void SpadesScoreUI::CheckCurrentRoundWithUpdate() {
    if (scene_.inPlay.Seats().size() < size_t(kSeatCount)) return;
    const auto& players = scene_.inPlay.Seats();
    HandScores scored{};
    for (size_t s = 0; s < kSeatCount; ++s) scored[s] = players[s].handDetail;
    TableLedger::CountHand(scored, players[0].isBidnil, scene_.gs._tableInfo._varient, scene_.gs.myProfile.statistics);
}

// Puts the same question to the same scores as ScoreUpdate did, so the seats must not change
// between the two. A decided game goes to the result screen, otherwise the next hand begins.
void SpadesScoreUI::NewRoundStart() {
    if (!scene_.playUI) return;
    HandScores scored{};
    const auto& players = scene_.inPlay.Seats();
    for (size_t s = 0; s < kSeatCount && s < players.size(); ++s) scored[s] = players[s].handDetail;
    if (isResultDeclared(scored, scene_.gs._tableInfo, scene_.gs.tableRules)) {
        ResultDeclare();
        return;
    }
    // Closing only starts the fade, so the new hand already begins while the card is still
    // disappearing.
    CloseScorecard();
    scene_.playUI->GameStart();
}

// Only opens the result screen; the result itself was settled in ScoreUpdate when the last hand
// was scored.
void SpadesScoreUI::ResultDeclare() {
    CloseScorecard();
    if (scene_.winUI) scene_.winUI->OpenWinUI();
}

void SpadesScoreUI::OpenReview() {
    // Without a recorded hand there is nothing to look at, and the press does no more than click.
    if (scene_.gameHands.empty()) return;
    std::array<std::string, kSeatCount> names{};
    const auto& seats = scene_.gs._playersUIInfo;
    for (size_t s = 0; s < kSeatCount && s < seats.size(); ++s)
        if (seats[s].detail) names[s] = FilterTxt(seats[s].detail->username);
    HandReviewUI::Open(scene_.gs.engine, scene_.popups, scene_.gameHands, names, -1, HandCoach::Shared());
}

// Gives the continue button only once the card stands fully open. During a fade, at an opacity of
// 0.98 for instance, or with the card opened in mid-hand, the answer is null, so callers must
// check it.
Button* SpadesScoreUI::ContinueButton() const {
    if (root->scale.x < 1 || scoreCanvas->opacity < 1) return nullptr;
    for (Button* b : continueBtns)
        if (b->IsShown() && b->interactable) return b;
    return nullptr;
}

}  // namespace spades
