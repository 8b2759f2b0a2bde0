/*
 * Builds two popups from the games kept in the prefs, plus a shortcut into hand review. Both take
 * their frame from Window() and send button presses as action strings to a lambda made in the
 * constructor or in ShowPage(). HistoryUI loads the list once and rebuilds its row nodes on each
 * page change, so Review() has to turn a row on the page back into an index in games_.
 * StatisticsUI is filled once in its constructor and has no paging. In both, closing_ makes
 * Close() run once.
 */
#include "lobby/HistoryUI.h"

#include <algorithm>
#include <cstdio>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/Text.h"
#include "player/GS.h"
#include "table/screens/HandCoach.h"
#include "table/screens/HandReviewUI.h"
#include "ui/Charts.h"
#include "ui/Kit.h"

namespace spades {
namespace {
using namespace kit;
using namespace kit::Palette;

// Window() gives both popups this size, and positions are offsets from the panel's centre with y
// pointing up, so its edges lie at x ±560 and y ±325.
constexpr Vec2 kPanel{1120, 650};
// Rows run from 170 down to 170 - 62 * 6 = -202 for the seventh, just above the page buttons
// centred at -280. An eighth row would land at -264, on top of them, so kRowsPerPage and these two
// values have to change together.
constexpr float kRowHeight = 62;
constexpr float kFirstRowY = 170;
// Columns: date, game, stake, score, chips, the review button.
constexpr float kColumnX[] = {-440, -230, -70, 110, 300, 440};

// The sign is written separately and FormatNumber gets the magnitude: -1500 gives a minus sign
// followed by FormatNumber(1500). Zero carries no sign.
std::string Signed(int64_t chips) {
    return (chips > 0 ? "+" : chips < 0 ? "\u2212" : "") + GS::FormatNumber(chips < 0 ? -chips : chips);
}

// Solo lists one score per seat, joined by " / ". The other variants show only the first two
// entries, as in "250 : 180".
std::string ScoreText(const HistoryGame& g) {
    if (g.variant == Varient::Solo) {
        std::string s;
        for (int i = 0; i < kSeatCount; ++i) s += (i ? " / " : "") + std::to_string(g.scores[std::size_t(i)]);
        return s;
    }
    return std::to_string(g.scores[0]) + " : " + std::to_string(g.scores[1]);
}

// Takes a fraction, not a percentage: 0.5 becomes "50%".
std::string Percent(double v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", v * 100);
    return buf;
}

// A dash stands in for the average when no hand was played, which also keeps the division away
// from zero. The cast to double keeps the fraction: 7 points over 2 hands give "3.5", not 3.
std::string PerHand(int32_t total, int32_t hands) {
    if (hands == 0) return "\u2013";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", double(total) / hands);
    return buf;
}

// Nothing is divided here, so a variant with no tries simply reads "0/0".
std::string OfTried(int32_t made, int32_t tried) { return std::to_string(made) + "/" + std::to_string(tried); }

// Frame shared by both popups: backdrop, panel, title ribbon and a close button that sends "close"
// to `act`. The returned panel is the parent for the caller's own content.
Image& Window(Node& self, const char* title, const ActionHandler& act) {
    PopupBackdrop(self);
    Image& panel = Panel(self, "panel", "panel/dark", {}, kPanel);
    panel.raycastTarget = true;
    Image& ribbon = Panel(panel, "ribbon", "panel/ribbon", {0, kPanel.y * 0.5f - 4}, {420, 80}, 0);
    Label(ribbon, "title", title, {0, 6}, 30, kInk, {.bold = true, .shadow = false});
    IconButton(panel, "close", "icon/close", "close", {kPanel.x * 0.5f - 40, kPanel.y * 0.5f - 38}, 60, act);
    return panel;
}

}  // namespace

// ---------------------------------------------------------------- history

HistoryUI::HistoryUI(GS& gs) : Popup("HistoryUI", gs.engine.Modals()), gs_(gs), games_(GameHistory::Load(gs.prefs)) {
    fillParent = true;
    const ActionHandler act = [this](const std::string& a) {
        gs_.PlaySFX(SoundClip::kClick);
        if (a == "close") Close();
        if (a == "prev") ShowPage(page_ - 1);
        if (a == "next") ShowPage(page_ + 1);
        // The six letters of "review" are skipped and the rest is read as the row, so "review3"
        // opens row 3 of the page shown.
        if (a.rfind("review", 0) == 0) Review(std::atoi(a.c_str() + 6));
    };
    Image& panel = Window(*this, "HISTORY", act);
    const char* heads[] = {"DATE", "GAME", "STAKE", "SCORE", "CHIPS"};
    for (int c = 0; c < 5; ++c)
        Label(panel, std::string("head") + heads[c], heads[c], {kColumnX[c], 225}, 18, kMuted, {.bold = true});
    rows = &panel.Add<Node>("rows");
    pageText = &Label(panel, "page", "", {0, -kPanel.y * 0.5f + 45}, 22, kGold, {.bold = true});
    prevButton =
        &TextButton(panel, "prev", "button/blue", "prev", "\u2039", {-120, -kPanel.y * 0.5f + 45}, {76, 56}, 30, act);
    nextButton =
        &TextButton(panel, "next", "button/blue", "next", "\u203a", {120, -kPanel.y * 0.5f + 45}, {76, 56}, 30, act);
    // Has to come last: ShowPage() writes through rows, pageText, prevButton and nextButton, which
    // are null until the lines above set them.
    ShowPage(0);
}

HistoryUI& HistoryUI::Open(GS& gs, Node& parent) { return parent.Add<HistoryUI>(gs); }

// Division rounded up: 15 games at 7 a page give (15 + 6) / 7 = 3 pages. An empty list would give
// 0, so it is raised to 1; ShowPage() needs that for a valid clamp range and a "1 / 1" label.
int HistoryUI::Pages() const { return std::max(1, int((games_.size() + kRowsPerPage - 1) / kRowsPerPage)); }

void HistoryUI::ShowPage(int page) {
    if (closing_) return;
    // A page outside the range is pulled to the nearest end, so callers can pass page_ - 1 or
    // page_ + 1 unchecked.
    page_ = std::clamp(page, 0, Pages() - 1);
    rows->DestroyChildren();
    // These pointers belong to buttons under the rows just destroyed, so the two are always
    // emptied together.
    reviewButtons.clear();
    const ActionHandler act = [this](const std::string& a) {
        gs_.PlaySFX(SoundClip::kClick);
        if (a.rfind("review", 0) == 0) Review(std::atoi(a.c_str() + 6));
    };
    if (games_.empty()) Label(*rows, "empty", "No games played yet", {0, 40}, 26, kMuted, {.bold = true});
    for (int r = 0; r < kRowsPerPage; ++r) {
        // Row 3 of page 2 is game 2 * 7 + 3 = 17. Review() repeats this sum and must stay in step
        // with it.
        const std::size_t i = std::size_t(page_ * kRowsPerPage + r);
        // The last page may be short, and an empty list stops here at the first row, leaving only
        // the "empty" label.
        if (i >= games_.size()) break;
        const HistoryGame& g = games_[i];
        const float y = kFirstRowY - kRowHeight * float(r);
        Node& row = rows->Add<Node>("row" + std::to_string(r));
        row.position = {0, y};
        Panel(row, "band", "solid", {}, {kPanel.x - 60, kRowHeight - 8}, 0,
              r % 2 ? kRowBand : WithAlpha(kRowBand, 0.6f));
        // Only the first 16 characters of the date are shown; a shorter text is kept whole, and an
        // empty one becomes a dash.
        Label(row, "date", g.date.empty() ? "\u2013" : g.date.substr(0, 16), {kColumnX[0], 0}, 18, kCream,
              {.box = {200, 30}, .shrinkToFit = true});
        Label(row, "game", std::string(VariantName(g.variant)), {kColumnX[1], 0}, 20,
              kVariantTints[std::size_t(g.variant)], {.bold = true});
        Label(row, "stake", GS::FormatNumber(g.stake), {kColumnX[2], 0}, 20, kGold, {.bold = true});
        Label(row, "score", ScoreText(g), {kColumnX[3], 0}, 20, kCream,
              {.bold = true, .box = {190, 30}, .shrinkToFit = true});
        Label(row, "chips", Signed(g.chips), {kColumnX[4], 0}, 20, g.chips >= 0 ? kGain : kLoss, {.bold = true});
        // The action holds the row on the page, not the game's index, because Review() adds the
        // page offset itself. Putting the index here would count the offset twice.
        reviewButtons.push_back(&TextButton(row, "review", "button/green", "review" + std::to_string(r), "REVIEW",
                                            {kColumnX[5], 0}, {150, 48}, 20, act));
    }
    pageText->text = std::to_string(page_ + 1) + " / " + std::to_string(Pages());
    prevButton->interactable = page_ > 0;
    nextButton->interactable = page_ + 1 < Pages();
}

// Reads page_ at the time of the call, so `row` always refers to the page now shown. A row below
// zero or past the end of the list does nothing. The review is opened on this popup's parent, and
// the history is not closed.
void HistoryUI::Review(int row) {
    if (closing_) return;
    const std::size_t i = std::size_t(page_ * kRowsPerPage + row);
    if (row < 0 || i >= games_.size()) return;
    const HistoryGame& g = games_[i];
    HandReviewUI::Open(gs_.engine, *Parent(), GameHistory::Hands(gs_.prefs, g.id), g.seats, 0, HandCoach::Shared());
}

bool HistoryUI::OnBack() {
    Close();
    return true;
}

// The flag goes up before Destroy(), so a second close, a page change or a review asked for
// afterwards returns at once.
void HistoryUI::Close() {
    if (closing_) return;
    closing_ = true;
    Destroy();
}

// ---------------------------------------------------------------- statistics

StatisticsUI::StatisticsUI(GS& gs) : Popup("StatisticsUI", gs.engine.Modals()), gs_(gs) {
    fillParent = true;
    const std::vector<HistoryGame> games = GameHistory::Load(gs.prefs);
    stats_ = StatsByVariant(games);
    // The list is newest first and the chart wants oldest first, so this counts down: three games
    // are pushed as 2, 1, 0. With more than kBalanceGames only the newest ones are taken, and with
    // none the loop starts at -1 and never runs. stats_ above still covers the whole loaded list.
    for (int i = std::min<int>(kBalanceGames, int(games.size())) - 1; i >= 0; --i)
        balances_.push_back(double(games[std::size_t(i)].balance));

    const ActionHandler act = [this](const std::string& a) {
        gs_.PlaySFX(SoundClip::kClick);
        if (a == "close") Close();
    };
    Image& panel = Window(*this, "STATISTICS", act);
    // The table: one row per variant.
    const char* heads[] = {"", "GAMES", "WINS", "WIN %", "PTS/HAND", "EXACT", "NIL", "BLIND NIL", "BAGS/HAND", "SET"};
    // One x per entry of heads and of cells below; the three arrays must keep the same order and
    // length.
    constexpr float kX[] = {-470, -345, -260, -175, -75, 30, 130, 240, 355, 460};
    constexpr float kTop = 225, kStep = 34;
    // Starts at 1 because the first column holds the variant's name and has no heading.
    for (int c = 1; c < 10; ++c)
        Label(panel, std::string("head") + heads[c], heads[c], {kX[c], kTop}, 15, kMuted, {.bold = true});
    for (int v = 0; v < kVariantCount; ++v) {
        const VariantStats& s = stats_[std::size_t(v)];
        // The first row sits one step under the headings at 225 - 34 = 191, and a sixth at 225 -
        // 34 * 6 = 21. The charts below reach up to -150 + 135 = -15, so little room is left for
        // more rows.
        const float y = kTop - kStep * float(v + 1);
        Node& row = panel.Add<Node>("row" + std::to_string(v));
        row.position = {0, y};
        Panel(row, "band", "solid", {}, {kPanel.x - 60, kStep - 4}, 0, v % 2 ? kRowBand : WithAlpha(kRowBand, 0.6f));
        const HandTally& t = s.tally;
        // v indexes kAllVariants, stats_ and kVariantTints alike, so all three have to follow one
        // variant order. Games and wins count whole games, while the remaining figures come from
        // the tally of hands.
        const std::string cells[] = {std::string(VariantName(kAllVariants[std::size_t(v)])),
                                     std::to_string(s.games),
                                     std::to_string(s.wins),
                                     s.games ? Percent(s.WinRate()) : "\u2013",
                                     PerHand(t.points, t.hands),
                                     std::to_string(t.exactBids),
                                     OfTried(t.nilsMade, t.nils),
                                     OfTried(t.blindNilsMade, t.blindNils),
                                     PerHand(t.bags, t.hands),
                                     std::to_string(t.sets)};
        for (int c = 0; c < 10; ++c)
            Label(row, "c" + std::to_string(c), cells[c], {kX[c], 0}, 17,
                  c == 0 ? kVariantTints[std::size_t(v)] : kCream, {.bold = true});
    }
    // The charts under it.
    LineChart(panel, "balanceChart", "CHIPS AFTER EACH OF THE LAST " + std::to_string(kBalanceGames) + " GAMES",
              {-255, -150}, {540, 270}, balances_, "Play two games to see the line");
    std::vector<ChartBar> bars;
    for (int v = 0; v < kVariantCount; ++v) {
        const VariantStats& s = stats_[std::size_t(v)];
        // A variant with no games gets an empty label, so it does not read as a played variant
        // with a 0% win rate.
        bars.push_back(
            {std::string(VariantName(kAllVariants[std::size_t(v)])), s.WinRate(), s.games ? Percent(s.WinRate()) : ""});
    }
    BarChart(panel, "winChart", "WIN RATE PER VARIANT", {285, -150}, {480, 270}, bars, 1.0);
}

StatisticsUI& StatisticsUI::Open(GS& gs, Node& parent) { return parent.Add<StatisticsUI>(gs); }

bool StatisticsUI::OnBack() {
    Close();
    return true;
}

void StatisticsUI::Close() {
    if (closing_) return;
    closing_ = true;
    Destroy();
}

// Goes from the prefs straight to the review without a HistoryUI. The empty check must come before
// front(), and the false it returns lets the caller tell the player there is nothing to show.
bool OpenLastGameReview(GS& gs, Node& parent) {
    const auto last = GameHistory::Load(gs.prefs, 1);
    if (last.empty()) return false;
    HandReviewUI::Open(gs.engine, parent, GameHistory::Hands(gs.prefs, last.front().id), last.front().seats, 0,
                       HandCoach::Shared());
    return true;
}

}  // namespace spades
