#pragma once
// The running totals and bags on the table during play (the showBags setting): one row per
// side, or per seat in Solo, updated as each hand is scored.
#include <array>
#include <string>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "app/engine/Text.h"
#include "core/Cards.h"
#include "core/Records.h"
#include "core/Seats.h"

namespace spades {

struct TableScene;
class Settings;

// One row of the standings: a side (seats 0+2 "US", 1+3 "THEM") or a Solo seat.
struct StandingRow {
    int seat = 0;  // the side's lower seat, or the Solo seat
    int32_t points = 0;
    int32_t bags = 0;
    int32_t bagLimit = 0;  // the bags that cost a penalty
};
// bagLimit: the house rules' limit; 0 for the variant's own.
std::vector<StandingRow> Standings(const std::vector<TableUserData>& seats, Varient variant, int32_t bagLimit = 0);

class TableStandings : public SceneObject {
public:
    explicit TableStandings(TableScene& scene);
    ~TableStandings() override;
    TableStandings(const TableStandings&) = delete;
    TableStandings& operator=(const TableStandings&) = delete;

    static TableStandings* Inst;
    static bool Enabled(const Settings* settings);

    // Reads the setting again (the settings screen changed it).
    void Refresh();
    bool Shown() const { return panel_ && panel_->ActiveInHierarchy(); }
    const Node* PanelNode() const { return panel_; }
    // The texts of a row as shown: name, points, bags.
    std::array<std::string, 3> RowTexts(std::size_t row) const;

private:
    void Build(bool solo);
    void Update();

    TableScene& scene_;
    Node* panel_ = nullptr;
    bool solo_ = false;
    struct RowNodes {
        Node* row = nullptr;
        Text* name = nullptr;
        Text* points = nullptr;
        Text* bags = nullptr;
    };
    std::vector<RowNodes> rows_;
    std::vector<StandingRow> shown_;
};

}  // namespace spades
