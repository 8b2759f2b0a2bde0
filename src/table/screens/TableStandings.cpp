/*
 * Shows each side's or Solo seat's points and bags on a small panel over the felt. Construction
 * builds the rows once for the variant, and from then on a per-frame update pulls the figures from
 * the hand in play, so no other controller has to announce a score. The last figures written are
 * kept in shown_, and a row's figures are rewritten only when they differ from it. The showBags
 * setting decides whether the panel is active; it is read at construction and again on Refresh.
 */
#include "table/screens/TableStandings.h"

#include "app/engine/Tween.h"
#include "app/platform/Settings.h"
#include "player/GS.h"
#include "rules/Scoring.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/TableLayout.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

TableStandings* TableStandings::Inst = nullptr;

namespace {
constexpr float kWidth = 236, kRowHeight = 26, kTitleHeight = 24, kPad = 10;
constexpr float kNameX = -108, kPointsX = 34, kBagsX = 88;
constexpr Paced kPulse{0.35};
}  // namespace

// Rows are built fresh from the seats' records, at most one per record present, so a short or
// empty seat list gives fewer rows instead of reading past its end. A limit of zero or less falls
// back to the variant's own.
std::vector<StandingRow> Standings(const std::vector<TableUserData>& seats, Varient variant, int32_t bagLimit) {
    std::vector<StandingRow> rows;
    const bool solo = variant == Varient::Solo;
    if (bagLimit <= 0) bagLimit = solo ? kSoloBagLimit : kPartnerBagLimit;
    // Partners' records carry the side's totals alike; the lower seat speaks for the side.
    const int count = solo ? kSeatCount : 2;
    for (int s = 0; s < count && std::size_t(s) < seats.size(); ++s) {
        const HandData& h = seats[std::size_t(s)].handDetail;
        rows.push_back({s, h.TotalPoints, h.TotalBags, bagLimit});
    }
    return rows;
}

// Off when there are no settings at all, and off until the setting has been stored.
bool TableStandings::Enabled(const Settings* settings) {
    return settings && settings->GetBool(SettingKey::kShowBags, false);
}

// Build must come before Refresh, which uses panel_ without a null check.
TableStandings::TableStandings(TableScene& scene) : scene_(scene) {
    Inst = this;
    scene.standings = this;
    Build(scene.gs._tableInfo._varient == Varient::Solo);
    Refresh();
}

// Each pointer is cleared only if it still names this object, so a successor that has already
// registered keeps its place.
TableStandings::~TableStandings() {
    if (scene_.standings == this) scene_.standings = nullptr;
    if (Inst == this) Inst = nullptr;
}

void TableStandings::Build(bool solo) {
    solo_ = solo;
    const int count = solo ? kSeatCount : 2;
    const float height = kTitleHeight + kRowHeight * float(count) + kPad;
    // Turns the layout's top-left corner into the panel's centre, y pointing up. With two rows the
    // height is 24 + 2 x 26 + 10 = 86, so the centre lies 43 below that corner.
    const Vec2 at{TableLayout::standingsTopLeft.x + kWidth * 0.5f, TableLayout::standingsTopLeft.y - height * 0.5f};
    Image& panel = Panel(scene_.background, "standings", "panel/dark", at, {kWidth, height}, 24);
    panel_ = &panel;
    const float top = height * 0.5f - kPad * 0.5f;
    const TextLook caption{.shadow = false};
    Label(panel, "pointsTitle", "Score", {kPointsX, top - kTitleHeight * 0.5f}, 15, kMuted, caption);
    Label(panel, "bagsTitle", "Bags", {kBagsX, top - kTitleHeight * 0.5f}, 15, kMuted, caption);
    for (int i = 0; i < count; ++i) {
        RowNodes r;
        Node& row = panel.Add<Node>("row" + std::to_string(i));
        // Rows hang from the top edge: in the two-row panel top is 43 - 5 = 38, which puts the row
        // centres at 38 - 24 - 13 = 1 and at -25.
        row.position = {0, top - kTitleHeight - kRowHeight * (float(i) + 0.5f)};
        row.size = {kWidth - 16, kRowHeight};
        r.row = &row;
        const Color tint = solo ? (i == 0 ? kGold : kCream) : (i == 0 ? kTeamUs : kTeamThem);
        // The box is 100 wide and placed by its centre, so the added 50 puts the left edge of the
        // name at kNameX.
        r.name = &Label(row, "name", "", {kNameX + 50, 0}, 18, tint,
                        {.bold = true, .align = TextAlign::Left, .box = {100, kRowHeight}, .shrinkToFit = true});
        r.points = &Label(row, "points", "", {kPointsX, 0}, 18, kCream, {.bold = true});
        r.bags = &Label(row, "bags", "", {kBagsX, 0}, 16, kGold);
        rows_.push_back(r);
    }
    panel.EveryFrame([this](float) { Update(); });
}

void TableStandings::Refresh() {
    panel_->SetActive(Enabled(scene_.gs.platform.settings));
    if (panel_->IsActive()) Update();
}

// Names are looked up on each call because the Solo ones come from playUI, which may be absent;
// such a row has an empty name until the label exists.
void TableStandings::Update() {
    const Varient variant = scene_.gs._tableInfo._varient;
    const std::vector<StandingRow> now =
        Standings(scene_.inPlay.Seats(), variant, RulesFor(scene_.gs.tableRules, variant).bagLimit);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        RowNodes& r = rows_[i];
        std::string name;
        if (!solo_)
            name = i == 0 ? "US" : "THEM";
        else if (i == 0)
            name = "YOU";
        else if (scene_.playUI && scene_.playUI->player_name[i])
            name = scene_.playUI->player_name[i]->text;
        if (r.name->text != name) r.name->text = name;
        if (i >= now.size()) continue;
        const StandingRow& s = now[i];
        // An index beyond shown_ counts as changed, so the first pass fills every row that has
        // figures.
        const bool changed = i >= shown_.size() || shown_[i].points != s.points || shown_[i].bags != s.bags;
        if (!changed) continue;  // the texts stay as they are: a still frame stays still
        r.points->text = std::to_string(s.points);
        r.bags->text = std::to_string(s.bags) + "/" + std::to_string(s.bagLimit);
        // A bag short of the penalty reads as a warning.
        r.bags->color = s.bags + 1 >= s.bagLimit ? kLoss : kGold;
        // The first figures appear without a pulse, since nothing was shown before them, and a
        // hidden panel takes new texts without starting a tween.
        if (i < shown_.size() && panel_->ActiveInHierarchy())
            Tween::Scale(*r.row, 1.0f, kPulse).From(1.25f).Ease(Ease::OutBack);
    }
    shown_ = now;
}

// A row that does not exist gives three empty strings.
std::array<std::string, 3> TableStandings::RowTexts(std::size_t row) const {
    if (row >= rows_.size()) return {};
    const RowNodes& r = rows_[row];
    return {r.name->text, r.points->text, r.bags->text};
}

}  // namespace spades
