#include "table/screens/SpadesPlayUI.h"

#include "app/engine/Tween.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "player/GS.h"
#include "table/rules/CardSet.h"
#include "table/screens/SpadesAlertUI.h"
#include "table/screens/SpadesBackToLobby.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/TableLayout.h"
#include "table/screens/TableScene.h"

namespace spades {

SpadesPlayUI* SpadesPlayUI::Inst = nullptr;

namespace {
constexpr Color kGold{1.0f, 0.84f, 0.36f, 1};
constexpr Color kCream{1.0f, 0.97f, 0.9f, 1};

Text& AddText(Node& parent, const char* name, std::string content, float size, Vec2 at, Color color = kCream) {
    Text& t = parent.Add<Text>(name, std::move(content), size);
    t.position = at;
    t.color = color;
    t.shadow.enabled = true;
    return t;
}
}  // namespace

SpadesPlayUI::SpadesPlayUI(TableScene& scene) : scene_(scene) {
    Inst = this;
    betCoinRef = TableLayout::betCoinRef;
    player2PosRef = TableLayout::player2PosRef;
    Build();
}

SpadesPlayUI::~SpadesPlayUI() {
    if (Inst == this) Inst = nullptr;
}

Button& SpadesPlayUI::MakeIconButton(Node& parent, const char* name, const char* icon, Vec2 at) {
    Button& b = parent.Add<Button>(name, "button/round", name);
    b.size = {64, 64};
    b.position = at;
    if (icon) {
        Image& glyph = b.Add<Image>("icon", icon);
        glyph.size = {40, 40};
    }
    b.onAction = [this](const std::string& action) { onPlayingScreenButtonclick(action); };
    return b;
}

// Three white bars with the soft shadow of the other icons: the menu has no icon picture.
void SpadesPlayUI::AddMenuGlyph(Button& button) {
    Node& glyph = button.Add<Node>("icon");
    glyph.size = {40, 40};
    constexpr float kBarGap = 9;
    for (int i = -1; i <= 1; ++i) {
        Image& shade = glyph.Add<Image>("shade", "solid");
        shade.size = {28, 5};
        shade.position = {0, kBarGap * float(i) - 1.5f};
        shade.color = {0, 0, 0, 0.3f};
        Image& bar = glyph.Add<Image>("bar", "solid");
        bar.size = {26, 4.5f};
        bar.position = {0, kBarGap * float(i)};
    }
}

void SpadesPlayUI::Build() {
    Node& bg = scene_.background;
    TableImage = &bg.Add<Image>("felt", "felt/0");
    TableImage->fillParent = true;
    root_ = &bg.Add<Node>("playUI");
    root_->fillParent = true;

    for (int s = 0; s < kSeatCount; ++s) {
        const std::size_t i = std::size_t(s);
        Image& panel = root_->Add<Image>("seat" + std::to_string(s), playerVarients[0]);
        panel.size = TableLayout::kPanelSize;
        panel.sliced = true;
        panel.sliceBorder = 40;
        panel.position = TableLayout::seatPanel[i];
        PlayerBack[i] = &panel;
        seatPanel[i] = &panel;

        Image& ring = panel.Add<Image>("ring", "glow/ring");
        ring.size = {92, 92};
        ring.position = {-56, 0};
        ring.color = {1, 1, 1, 0.5f};
        Image& picture = panel.Add<Image>("picture", "profile/default");
        picture.size = {74, 74};
        picture.position = {-56, 0};
        player_profile[i] = &picture;

        Text& name = AddText(panel, "name", "", 20, {40, 25});
        name.size = {112, 26};
        name.align = TextAlign::Left;
        name.shrinkToFit = true;
        name.bold = true;
        player_name[i] = &name;

        Image& coin = panel.Add<Image>("coin", "coin");
        coin.size = {22, 22};
        coin.position = {-12, -2};
        Text& chips = AddText(panel, "chips", "", 18, {52, -2}, kGold);
        chips.size = {108, 24};
        chips.align = TextAlign::Left;
        chips.bold = true;
        player_chip[i] = &chips;

        Image& pill = panel.Add<Image>("bidPill", "panel/pill");
        pill.size = {86, 30};
        pill.sliced = true;
        pill.sliceBorder = 15;
        pill.position = {38, -29};
        Text& bid = AddText(pill, "bid", "00/00", 18, {0, 0});
        player_bid[i] = &bid;

        Image& dealerTag = panel.Add<Image>("dealer", "badge/dealer");
        dealerTag.size = {40, 40};
        // The user's panel sits in the screen's corner: its marker goes on the inner side.
        dealerTag.position = s == 0 ? Vec2{96, 40} : Vec2{-96, 40};
        dealerTag.scale = {0, 0};
        DealerTag[i] = &dealerTag;
    }
    player2Pos = seatPanel[2];

    // The pot, between the top seat and the trick.
    Image& pot = root_->Add<Image>("pot", "panel/pill");
    pot.size = {170, 44};
    pot.sliced = true;
    pot.sliceBorder = 22;
    pot.position = betCoinRef;
    Image& potCoin = pot.Add<Image>("coin", "chips");
    potCoin.size = {40, 36};
    potCoin.position = {-62, 2};
    TableBootvalue = &AddText(pot, "boot", "0", 22, {14, 0}, kGold);
    TableBootvalue->bold = true;

    // Table facts, top left.
    Image& info = root_->Add<Image>("tableInfo", "panel/dark");
    info.size = {236, 92};
    info.sliced = true;
    info.sliceBorder = 30;
    info.position = TableLayout::infoPanel;
    Mode = &AddText(info, "mode", "", 26, {0, 22}, kGold);
    Mode->bold = true;
    Node& points = info.Add<Node>("points");
    points.position = {0, -18};
    AddText(points, "label", "Points", 17, {-62, 0}, {0.8f, 0.86f, 0.8f, 1});
    TablePointvalue = &AddText(points, "value", "", 20, {36, 0});
    spadesLBL = &AddText(info, "spadesLBL", "One hand takes the pot", 17, {0, -18}, {0.8f, 0.86f, 0.8f, 1});
    spadesLBL->SetActive(false);

    btnBack = &MakeIconButton(*root_, "back", "icon/back", TableLayout::backButton);
    btnMenu = &MakeIconButton(*root_, "menu", nullptr, TableLayout::menuButton);
    AddMenuGlyph(*btnMenu);
    btnScore = &MakeIconButton(*root_, "score", "icon/score", TableLayout::scoreButton);
    btnInfo = &MakeIconButton(*root_, "info", "icon/info", TableLayout::infoButton);
    btnInfo->SetActive(false);

    Image& banner = root_->Add<Image>("gameStart", "panel/ribbon");
    banner.size = {460, 84};
    banner.sliced = true;
    banner.sliceBorder = 96;
    banner.position = TableLayout::gameStartLabel;
    banner.scale = {0, 0};
    GameStartLabel = &banner;
    GameStartTime = &AddText(banner, "text", "", 26, {0, 4}, {0.25f, 0.14f, 0.02f, 1});
    GameStartTime->bold = true;
    GameStartTime->shadow.enabled = false;
}

int SpadesPlayUI::HandNumber() const {
    return SpadesScoreUI::Inst ? SpadesScoreUI::Inst->HandCount() : handsBegun_;
}

void SpadesPlayUI::Start() {
    GS& gs = scene_.gs;
    const Varient variant = gs._tableInfo._varient;
    ShowTableCloth();
    const bool quick = variant == Varient::Quick;
    TablePointvalue->Parent()->SetActive(!quick);
    btnInfo->SetActive(quick);
    spadesLBL->SetActive(quick);
    btnScore->SetActive(SpadesScoreUI::Inst != nullptr);
    btnMenu->SetActive(SpadesBackToLobby::Inst != nullptr);
    Mode->text = VarientLabel(variant);
    InitPlayUI();
    SetPlayer2Pos();
    if (quick && gs.isQuickFirstTime && SpadesInfoPopup::Inst)
        SpadesInfoPopup::Inst->Show(true);
    else
        GameStart();
}

void SpadesPlayUI::ShowTableCloth() {
    const GS& gs = scene_.gs;
    if (gs.TableIndex >= 0 && std::size_t(gs.TableIndex) < gs.TableSprites.size())
        TableImage->sprite = gs.TableSprites[std::size_t(gs.TableIndex)];
    else
        Log::Warning("Table cloth index out of range: " + std::to_string(gs.TableIndex));
}

void SpadesPlayUI::RefreshSeat(int seat) {
    GS& gs = scene_.gs;
    if (seat < 0 || std::size_t(seat) >= gs._playersUIInfo.size()) return;
    const TablePlayerUIInfo& info = gs._playersUIInfo[std::size_t(seat)];
    const std::size_t i = std::size_t(seat);
    if (info.detail) {
        player_name[i]->text = FilterTxt(info.detail->username);
        player_chip[i]->text = FormatNumber(info.detail->chip);
    }
    if (!info.pp.empty()) player_profile[i]->sprite = info.pp;
}

void SpadesPlayUI::InitPlayUI() {
    GS& gs = scene_.gs;
    for (int s = 0; s < kSeatCount; ++s) RefreshSeat(s);
    if (gs._tableInfo._varient == Varient::Solo)
        for (Image* back : PlayerBack) back->sprite = playerVarients[1];
    SetTableInfo(gs._tableInfo.boot_amount);
}

void SpadesPlayUI::SetPlayer2Pos() {
    if (player2Pos) player2Pos->position = player2PosRef[0];
}

void SpadesPlayUI::SetTableInfo(int64_t amount) {
    const TableInfo& t = scene_.gs._tableInfo;
    TablePointvalue->text = std::to_string(t.min_trick) + " / " + std::to_string(t.max_trick);
    TableBootvalue->text = FormatN0(amount);
}

void SpadesPlayUI::GameStart() {
    InitPlayer();
    if (SpadesScoreUI::Inst)
        SpadesScoreUI::Inst->InstantiateProfileData();
    else
        ++handsBegun_;
    ResetPlayerBidandDealer();
    SpadesDistributUI::Inst->CardassignToPlayer();
    SetDealerTagAndGameLabel();
}

void SpadesPlayUI::InitPlayer() {
    if (HandNumber() == 0 || PlayersData.size() != std::size_t(kSeatCount)) {
        PlayersData.assign(kSeatCount, TableUserData());
        return;
    }
    tmp_PlayersData.clear();
    for (const TableUserData& seat : PlayersData) tmp_PlayersData.emplace_back(seat.handDetail);
    PlayersData = std::move(tmp_PlayersData);
    tmp_PlayersData.clear();
}

void SpadesPlayUI::ResetPlayerBidandDealer() {
    for (Text* bid : player_bid) bid->text = "00/00";
    for (Image* tag : DealerTag) tag->scale = {0, 0};
}

void SpadesPlayUI::SetDealerTagAndGameLabel() {
    dealer = RandomRange(0, kSeatCount - 1, scene_.rng);
    SpadesDistributUI& distribut = *SpadesDistributUI::Inst;
    distribut.First_Turn = NextSeat(dealer);
    StartHandRecord();
    DealerTag[std::size_t(dealer)]->SetScale(1);
    Tween::Scale(*GameStartLabel, 1.0f, PlayTiming::kStartLabelGrow).Ease(Ease::OutExpo);
    GameStartTime->text = kGameStartingText;
    distribut.Root().StartRoutine(distribut.StartCardDistribution());
}

void SpadesPlayUI::StartHandRecord() {
    HandRecord& record = scene_.handRecord;
    record = HandRecord();
    record.dealer = int8_t(dealer);
    record.firstSeat = int8_t(NextSeat(dealer));
    for (std::size_t s = 0; s < PlayersData.size() && s < std::size_t(kSeatCount); ++s)
        record.dealt[s] = MaskOf(std::span<SPADESCARD* const>(PlayersData[s].player_cards));
    if (scene_.recording && HandNumber() <= 1) ++scene_.recording->games;
}

void SpadesPlayUI::onPlayingScreenButtonclick(const std::string& name) {
    GS& gs = scene_.gs;
    if (name == "back") {
        gs.PlaySFX(0);
        SpadesAlertUI::OpenLeaveConfirmation(gs, scene_.popups, kTableLeaveMessage);
    } else if (name == "menu") {
        gs.PlaySFX(0);
        if (SpadesBackToLobby::Inst) SpadesBackToLobby::Inst->Show(true);
    } else if (name == "info") {
        gs.PlaySFX(0);
        if (SpadesInfoPopup::Inst) SpadesInfoPopup::Inst->Show(true);
    } else if (name == "score") {
        gs.PlaySFX(0);
        if (SpadesScoreUI* score = SpadesScoreUI::Inst) {
            if (score->_scoreTitle) score->_scoreTitle->text.clear();
            if (score->_closeBtn) {
                score->_closeBtn->SetActive(true);
                score->_closeBtn->interactable = true;
            }
            if (score->root) score->root->SetScale(1);
            score->OpenScoreCard(true);
            score->UpdateLatestHandeDetail();
        }
    } else if (name == "scoreclose") {
        gs.PlaySFX(0);
        if (SpadesScoreUI::Inst) SpadesScoreUI::Inst->OpenScoreCard(false);
    }
}

}  // namespace spades
