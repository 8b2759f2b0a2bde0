#pragma once
// The autopilot (`spades --autoplay N`): plays whole games from outside the screens, as a
// person would, through real pointer events on the real buttons and cards. Every frame it
// looks at what the screens show, in the order a person would (the lobby and its popups,
// the bid panel, the scorecard, the result, the user's cards, the Quick introduction, any
// alert) and acts on the first that wants something. It keeps the run's counters for the
// summary line and stops the run when the game makes no progress for 120 s of game time.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/Node.h"
#include "app/engine/Time.h"
#include "autopilot/EverydaySteps.h"
#include "autopilot/RewardSteps.h"
#include "core/Cards.h"
#include "core/Vec2.h"

namespace spades {

class Engine;
class GS;
struct TableScene;

class Autopilot {
public:
    static constexpr double kStallSeconds = 120;
    // Game seconds without progress before the back key is pressed on the topmost popup.
    static constexpr double kUnknownPopupSeconds = 60;

    // games: stop after this many finished games. again: play again at the result
    // instead of going back to the lobby.
    Autopilot(Engine& engine, GS& gs, int games, bool again);

    // Call once a frame, after Engine::Step.
    void Frame();
    bool Finished() const { return finished_; }
    int ExitCode() const { return exitCode_; }
    // "autoplay: games 1, hands 3, tricks 39, totals 230/-40/230/-40, seat 0 chips 50,000 -> 58,000,
    // game time 412.3 s"
    std::string SummaryLine() const;
    // Where the flow stood, for the stall message.
    std::string WhereItStands() const;
    // The variant button the lobby step presses next.
    Varient NextVariant() const { return kAllVariants[std::size_t(nextVariant_ % kVariantCount)]; }
    void SetNextVariant(Varient v) { nextVariant_ = int(v); }
    // `--leave-at S`: the first table is left S seconds of game time after it opens, through
    // its back button and the alert's "leave", as a player would.
    void LeaveFirstTableAfter(double seconds) { leaveAt_ = seconds; }
    // `--private`: the variant to press on the private table when it shows.
    void PressPrivateVariant(Varient v) { everyday_.PressPrivateVariant(v); }
    // A table built outside the scenes (a test's own) to read instead of the scene's.
    void WatchTable(TableScene& table) { table_ = &table; }

private:
    // One tap as a finger makes it: pressed now, released at the start of the next frame.
    class Tapper {
    public:
        void Tap(Engine& engine, Vec2 at);
        void Tap(Engine& engine, const Node& node) { Tap(engine, node.WorldCentre()); }
        // Releases a tap under way; true when it did.
        bool Finish(Engine& engine);

    private:
        bool pending_ = false;
        Vec2 at_;
    };

    void Observe();
    bool LeaveStep();
    bool RewardStep();
    bool EverydayStep();
    bool SignInStep();
    bool LobbyStep();
    bool BidStep();
    bool ScorecardStep();
    bool ResultStep();
    bool UserCardStep();
    bool QuickIntroStep();
    bool AlertStep();
    bool DialogStep();
    void Finish(int code, const std::string& message);
    // Chips paid outside the tables, for the summary line.
    void NoteCredit(const std::string& kind, int64_t chips);
    void ReadTotals();
    Micros GameNow() const;
    double RealNow() const;
    // The table up now; nullptr away from the table.
    TableScene* Table() const;

    Engine& engine_;
    GS& gs_;
    TableScene* table_ = nullptr;  // WatchTable's; else the scene's
    int games_;
    bool again_;
    Tapper tapper_;
    RewardSteps rewards_;
    EverydaySteps everyday_;
    std::vector<std::pair<std::string, std::pair<int, int64_t>>> credits_;  // kind -> count, chips

    // The run's counters.
    int gamesDone_ = 0, hands_ = 0, tricks_ = 0;
    int64_t chipsBefore_ = 0;
    bool chipsTaken_ = false;
    std::array<int32_t, 4> totals_{};
    Micros lastProgress_ = 0;
    Micros startedAt_ = 0;  // game time the run began, for the summary's game time
    bool finished_ = false;
    bool backPressed_ = false;  // on an unknown popup, once per stretch without progress
    int exitCode_ = 0;

    // What was seen last frame, so changes count as progress and are counted once. Screens
    // are told apart by their nodes: a new screen may reuse an old one's address.
    NodeRef<> seenTable_;
    int seenTricks_ = 0, seenHands_ = 0, seenTrickCards_ = 0;
    NodeRef<> seenResult_;
    bool seenPaidOut_ = false;

    // The lobby.
    NodeRef<> seenLobby_;
    double lobbyShownAt_ = 0;
    double playPressedAt_ = -1;  // real time of the last play press in this lobby, -1 for none
    int nextVariant_ = 0;
    int pressedVariant_ = -1;  // the play button pressed, until its table opens
    int dragStep_ = -1;        // scrolling the play row: press, slide in steps, release
    Vec2 dragAt_;
    float dragDx_ = 0;

    // Leaving the first table midway.
    std::optional<double> leaveAt_;
    double leaveOpenedAt_ = -1;
    bool leaveBackPressed_ = false, leaveDone_ = false;

    // The bid panel: one press per panel shown.
    bool actedOnOption_ = false, actedOnSelection_ = false;

    // The user's card: two clicks on the card the rules choose.
    NodeRef<> gestureCard_;
    Vec2 gesturePoint_;
    int gestureClicks_ = 0;
};

}  // namespace spades
