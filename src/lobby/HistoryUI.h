#pragma once
// The profile's HISTORY list: the games kept, newest first, a page of rows at a time, each
// with its date, variant, stake, final score and chips, and a REVIEW button that opens its
// hands in review. And the statistics page beside it: per variant games, wins, win rate,
// points per hand, exact bids, nils, bags and sets, with the balance over the last games
// as a line and the win rate per variant as bars.
#include <cstdint>
#include <vector>

#include "app/engine/Popup.h"
#include "player/GameHistory.h"

namespace spades {

class Button;
class GS;
class Text;

class HistoryUI : public Popup {
public:
    static constexpr int kRowsPerPage = 7;

    explicit HistoryUI(GS& gs);
    static HistoryUI& Open(GS& gs, Node& parent);

    int Page() const { return page_; }
    int Pages() const;
    void ShowPage(int page);
    // Opens game `row` of the page shown in review.
    void Review(int row);
    void Close();
    bool OnBack() override;

    const std::vector<HistoryGame>& Games() const { return games_; }
    std::vector<Button*> reviewButtons;
    Text* pageText = nullptr;
    Button* prevButton = nullptr;
    Button* nextButton = nullptr;
    Node* rows = nullptr;

private:
    GS& gs_;
    std::vector<HistoryGame> games_;
    int page_ = 0;
    bool closing_ = false;
};

class StatisticsUI : public Popup {
public:
    // Games the balance line covers.
    static constexpr int kBalanceGames = 100;

    explicit StatisticsUI(GS& gs);
    static StatisticsUI& Open(GS& gs, Node& parent);
    void Close();
    bool OnBack() override;

    const std::array<VariantStats, kVariantCount>& Stats() const { return stats_; }
    // The balance after each of the last games, oldest first.
    const std::vector<double>& Balances() const { return balances_; }

private:
    GS& gs_;
    std::array<VariantStats, kVariantCount> stats_{};
    std::vector<double> balances_;
    bool closing_ = false;
};

// Opens the last game kept in review over `parent`; false when there is none.
bool OpenLastGameReview(GS& gs, Node& parent);

}  // namespace spades
