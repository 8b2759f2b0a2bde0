#pragma once
// The table screen: the seats (names, chips, pictures, dealer marker, tricks-and-bid
// texts), the table's boot/pot and point texts, the variant name, the table buttons, and
// the start of every hand.
#include <array>
#include <string>
#include <vector>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "app/engine/Text.h"
#include "core/Records.h"
#include "core/Seats.h"
#include "player/CardTapEvent.h"
#include "table/screens/TablePace.h"

namespace spades {

struct TableScene;
struct SavedTable;

namespace PlayTiming {
inline constexpr Paced kStartLabelGrow{0.2};  // the hand banner opens / closes
}

inline constexpr const char* kGameStartingText = "Game Starting......";

class SpadesPlayUI : public SceneObject {
public:
    explicit SpadesPlayUI(TableScene& scene);
    ~SpadesPlayUI() override;
    SpadesPlayUI(const SpadesPlayUI&) = delete;
    SpadesPlayUI& operator=(const SpadesPlayUI&) = delete;

    static SpadesPlayUI* Inst;

    void Start() override;
    void InitPlayUI();
    void SetPlayer2Pos();
    void SetTableInfo(int64_t amount);
    void GameStart();
    // The saved game instead of a new one: the table as its last safe point left it, and
    // play going on from there.
    void ResumeGame(const SavedTable& saved);
    void InitPlayer();
    void ResetPlayerBidandDealer();
    void SetDealerTagAndGameLabel();
    // "back", "menu", "info", "score", "scoreclose"; anything else does nothing.
    void onPlayingScreenButtonclick(const std::string& name);
    // The back key at the table with no popup up: the scorecard opened during play closes,
    // an open menu or introduction closes, else the leave confirmation opens.
    bool OnBackKey();
    // TableImage shows TableSprites[TableIndex].
    void ShowTableCloth();
    // Refreshes one seat's name, chips and picture.
    void RefreshSeat(int seat);
    // What the other controllers change on the table, by name.
    void ShowSeatTricks(int seat, const std::string& madeAndBid);  // "03/04" on the seat's pill
    void ShowPot(int64_t amount);                                  // the pot's figure as it counts up
    void ShowBanner(const std::string& text);                      // the banner's text
    void HideBanner();                                             // folds the banner away
    Vec2 SeatChipsPosition(int seat) const;                        // where a seat's chips are shown

    // Hands begun in this game: the scorecard's entries, or our own count without one.
    int HandNumber() const;

    Vec2 betCoinRef;
    Node* player2Pos = nullptr;
    std::array<Vec2, 1> player2PosRef{};
    std::array<Text*, kSeatCount> player_bid{};
    std::array<Text*, kSeatCount> player_name{};
    std::array<Text*, kSeatCount> player_chip{};
    std::array<Image*, kSeatCount> player_profile{};
    std::array<Image*, kSeatCount> DealerTag{};
    std::array<Image*, kSeatCount> PlayerBack{};
    std::array<std::string, 2> playerVarients = {"panel/seat", "panel/seat2"};
    std::array<Node*, kSeatCount> seatPanel{};
    Text* TableBootvalue = nullptr;
    Text* TablePointvalue = nullptr;
    // A short word above the user's hand ("Your turn", "Follow suit"); it leaves on its own.
    void ShowHandNotice(const std::string& text, bool longer = false);
    void HideHandNotice();
    // "Your turn" stays until a card is touched or played.
    void EndTurnNotice();
    Node* handNotice = nullptr;
    Text* handNoticeText = nullptr;
    Node* GameStartLabel = nullptr;
    Text* GameStartTime = nullptr;
    Text* Mode = nullptr;
    Button* houseRulesBadge = nullptr;  // beside Mode at a table with house rules; opens their list
    Button* btnInfo = nullptr;
    Text* spadesLBL = nullptr;
    Image* TableImage = nullptr;
    Button* btnBack = nullptr;
    Button* btnMenu = nullptr;  // opens the table menu
    Button* btnSettings = nullptr;
    // The desktop's vibration: the user's seat panel gives a short shake.
    void ShakeUserSeat();
    Button* btnScore = nullptr;
    const std::vector<TableUserData>& PlayersData;  // the table's hand holds them
    bool isMyTurn = false;
    int dealer = 0;

    Node& Root() { return *root_; }

private:
    bool firstHandOfGame_ = true;  // InitPlayer: fresh records, or the totals carried on
    void Build();
    Button& MakeIconButton(Node& parent, const char* name, const char* icon, Vec2 at);
    static void AddMenuGlyph(Button& button);

    TableScene& scene_;
    Node* root_ = nullptr;
    int handsBegun_ = 0;  // used only while no scorecard is on the table
    CardTapEvent::Subscription cardTouched_;
};

}  // namespace spades
