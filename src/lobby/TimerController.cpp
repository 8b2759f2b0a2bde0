/*
 * Runs a countdown that steps through four spans from Config::magicTime and has the lobby's
 * dashboard show it. The ticks are repeating calls on a node in the persistent layer, so they do
 * not depend on the lobby being open. Start begins the first span; HoldForCollect stops the ticks
 * and, after a short delay, begins the next. A pause freezes the span together with the unfinished
 * part of the current second. The stored dates are handled apart from this: old rating keys are
 * cleared at the start, and isAbleToCollect compares days for the daily bonus.
 */
#include "lobby/TimerController.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/engine/Engine.h"
#include "app/engine/SceneFind.h"
#include "app/platform/PrefsStore.h"
#include "core/Config.h"
#include "core/Log.h"
#include "lobby/DailyBonus.h"
#include "lobby/DashboardUI.h"
#include "lobby/LobbyContext.h"
#include "player/GS.h"

namespace spades {

TimerController* TimerController::Inst = nullptr;

TimerController::TimerController(Engine& engine, PrefsStore& prefs, LocalClock today)
    : engine_(engine), prefs_(prefs), clock_(engine.GameClock()), today_(std::move(today)) {
    Inst = this;
    owner_ = &engine.PersistentLayer().Add<Node>("TimerController");
}

// Without a clock of its own the controller takes the platform's local time.
TimerController::TimerController(GS& gs, LocalClock today)
    : TimerController(gs.engine, gs.prefs, today ? std::move(today) : gs.platform.localTime) {}

// The node belongs to the engine's layer and may already be gone or queued for removal, so both
// are checked.
TimerController::~TimerController() {
    if (Node* n = owner_.Get(); n && !n->IsDestroyQueued()) n->Destroy();
    if (Inst == this) Inst = nullptr;
}

void TimerController::Start() {
    if (started_) return;
    started_ = true;
    _index = 0;
    _time = Config::magicTime[0];
    StartCollectChipTimer(_time);
    RatingCleanUp();
}

// Minutes are not folded into hours: 125 s gives "02:05" and 3725 s gives "62:05". A negative span
// reads "00:00".
std::string TimerController::FormatCountdown(Micros span) {
    const int64_t totalSeconds = span > 0 ? span / kMicrosPerSecond : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(totalSeconds / 60),
                  static_cast<long long>(totalSeconds % 60));
    return buf;
}

void TimerController::NotifyLobby() {
    LobbyScene* lobby = FindInCurrent<LobbyScene>(engine_.Scenes());
    if (lobby && lobby->dashboard) lobby->dashboard->ShowMagicTimers();
}

// nextTickAt_ records when the next tick is due, which is what a pause needs to work out the rest
// of the second.
void TimerController::ScheduleTicks(Micros firstIn) {
    nextTickAt_ = clock_.Now() + firstIn;
    if (Node* n = owner_.Get())
        n->InvokeRepeating(kTickCall, double(firstIn) / double(kMicrosPerSecond), kTickSeconds,
                           [this] { UpdateCollectTimer(); });
}

void TimerController::StartCollectChipTimer(int32_t sec) {
    CollectTimeSpan = Micros(sec) * kMicrosPerSecond;
    CollectTimer = FormatCountdown(CollectTimeSpan);
    NotifyLobby();
    if (paused_) {
        // Begins with the resume, a whole second on.
        tickingBeforePause_ = true;
        tickLeft_ = kTickMicros;
        return;
    }
    ScheduleTicks(kTickMicros);
}

// A tick due at 5.0 s but run at 7.3 s moves the next due time to 8.0 s. The tick that brings the
// span to zero does not stop the ticking; the one after it does.
void TimerController::UpdateCollectTimer() {
    // The ticks stay on their one-second grid (a long frame skips, it does not shift it).
    const Micros now = clock_.Now();
    while (nextTickAt_ <= now) nextTickAt_ += kTickMicros;
    if (CollectTimeSpan > 0) {
        _time -= 1;
        CollectTimeSpan -= kMicrosPerSecond;
    } else {
        _time = 0;
        if (Node* n = owner_.Get()) n->CancelInvoke(kTickCall);
    }
    CollectTimer = FormatCountdown(CollectTimeSpan);
    NotifyLobby();
}

void TimerController::AfterCollectChipStartTimer() {
    _index = _index == 3 ? 0 : _index + 1;
    _time = Config::magicTime[size_t(_index)];
    StartCollectChipTimer(_time);
}

// Clearing tickingBeforePause_ keeps a later resume from restarting the ticks of the span that has
// just ended.
void TimerController::HoldForCollect() {
    _time = 1;
    if (Node* n = owner_.Get()) {
        n->CancelInvoke(kTickCall);
        // Here rather than on the lobby: leaving the lobby must not end the cycle.
        n->Invoke(kNextIntervalCall, kNextIntervalSeconds, [this] { AfterCollectChipStartTimer(); });
    }
    tickingBeforePause_ = false;
}

bool TimerController::Ticking() const {
    const Node* n = owner_.Get();
    return n && n->IsInvoking(kTickCall);
}

void TimerController::OnApplicationPause(bool isPause) {
    if (isPause) {
        // A repeated pause must not get further: the ticks are already cancelled, so it would
        // record that nothing was running and the resume would not restart them.
        if (paused_) return;
        paused_ = true;
        tmpTimeSpan = CollectTimeSpan;
        tmpRewardTimeSpan = CollectRewardTimeSpan;
        tickingBeforePause_ = Ticking();
        // The part of the second already run counts: the first tick after the resume
        // comes after only what was left of it.
        tickLeft_ = tickingBeforePause_ ? std::clamp<Micros>(nextTickAt_ - clock_.Now(), 0, kTickMicros) : kTickMicros;
        if (Node* n = owner_.Get()) n->CancelInvoke(kTickCall);
        return;
    }
    if (!paused_) return;
    paused_ = false;
    CollectTimeSpan = tmpTimeSpan;
    CollectRewardTimeSpan = tmpRewardTimeSpan;
    // If 0.4 s of the second was left at the pause, the first tick comes 0.4 s after the resume,
    // and whole seconds follow.
    if (tickingBeforePause_) ScheduleTicks(tickLeft_);
    tickingBeforePause_ = false;
    tickLeft_ = kTickMicros;
}

void TimerController::checkAndDeleteKey(const std::string& key) {
    if (prefs_.HasKey(key)) prefs_.DeleteKey(key);
    if (!prefs_.Save()) Log::Warning("The preferences could not be saved after clearing " + key);
}

// Forgets in two steps by the age in days of the stored rating: the sign-in key from
// kSignInForgetDays on, the rating keys only past kRatingForgetDays. An unreadable date counts as
// very old, so it is cleaned up too.
void TimerController::RatingCleanUp() {
    if (!prefs_.HasKey(TimerKey::kRateDate)) return;
    const std::string stored = prefs_.GetString(TimerKey::kRateDate, "");
    std::optional<LocalDateTime> rated = ParseLocalDateTime(stored);
    if (!rated) {
        Log::Warning("Stored rateDate \"" + stored + "\" is not a date; it counts as the earliest date");
        rated = LocalDateTime{};
    }
    const int64_t d = DayNumber(today_()) - DayNumber(*rated);
    if (d < kSignInForgetDays) return;
    checkAndDeleteKey(TimerKey::kPlayGames);
    if (d > kRatingForgetDays) {
        checkAndDeleteKey(TimerKey::kRate);
        checkAndDeleteKey(TimerKey::kRateDate);
    }
}

// The first call stores today as the launch date, so it finds 0 days and answers false unless
// isDailyWheelTest is set. The clamp keeps the count within 32 bits.
bool TimerController::isAbleToCollect() {
    if (!prefs_.HasKey(DailyBonus::kLaunchDateKey))
        prefs_.SetString(DailyBonus::kLaunchDateKey, FormatLocalDateTime(today_()));
    const std::string stored = prefs_.GetString(DailyBonus::kLaunchDateKey);
    if (!ParseLocalDateTime(stored))
        Log::Warning("LaunchDate \"" + stored + "\" does not parse; counting it as long ago");
    const int64_t days = DailyBonus::DaysBetween(ParseLocalDateTimeOrEarliest(stored), today_());
    _Days = int32_t(std::clamp<int64_t>(days, INT32_MIN, INT32_MAX));
    return _Days > 0 || isDailyWheelTest;
}

}  // namespace spades
