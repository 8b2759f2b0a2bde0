#pragma once
// The timer bonus: a countdown of playing time that runs from launch; at zero the lobby
// offers the bonus, and collecting it starts the next, longer interval of the cycle. It
// lives in the persistent scene for the whole run, across scene changes. At start it
// also forgets stale rating and sign-in answers.
#include <cstdint>
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "app/engine/Time.h"
#include "core/LocalTime.h"

namespace spades {

class Engine;
class GS;
class PrefsStore;

namespace TimerKey {
inline constexpr const char* kRateDate = "rateDate";
inline constexpr const char* kRate = "rate";
inline constexpr const char* kPlayGames = "playgames";
}  // namespace TimerKey

class TimerController final : public SceneObject {
public:
    static TimerController* Inst;

    static constexpr double kTickSeconds = 1.0;
    static constexpr int64_t kSignInForgetDays = 4;  // from this many days on
    static constexpr int64_t kRatingForgetDays = 7;  // beyond this many days
    static constexpr Micros kTickMicros = kMicrosPerSecond;
    static constexpr const char* kTickCall = "UpdateCollectTimer";
    // From a collect to the start of the next interval.
    static constexpr double kNextIntervalSeconds = 3.0;
    static constexpr const char* kNextIntervalCall = "AfterCollectChipStartTimer";

    // `today` gives the local date for the rating clean-up (tests pass a fixed one); by
    // default the platform's local clock.
    TimerController(Engine& engine, PrefsStore& prefs, LocalClock today = LocalNow);
    explicit TimerController(GS& gs, LocalClock today = {});
    ~TimerController() override;
    TimerController(const TimerController&) = delete;
    TimerController& operator=(const TimerController&) = delete;

    // Once per run: the cycle from position 0, then the rating clean-up.
    void Start() override;
    void StartCollectChipTimer(int32_t sec);
    void UpdateCollectTimer();
    // 3 s after a collect: the next position of the cycle.
    void AfterCollectChipStartTimer();
    // The lobby at a collect: `_time` held at 1 with the schedule stopped, so a tick
    // still due cannot reopen the bonus while it is being paid; the next interval starts
    // from here 3 s later, whatever screen is up by then.
    void HoldForCollect();
    // Paused: the spans are kept and the schedule stops (background time does not
    // count); resumed: the spans come back and the ticks go on, the first after what was
    // left of the interrupted second.
    void OnApplicationPause(bool isPause);
    void checkAndDeleteKey(const std::string& key);
    void RatingCleanUp();
    // The daily wheel's test (the splash asks it): "LaunchDate" written now when absent;
    // `_Days` whole calendar days since it (text that does not parse is long ago); due
    // when that is above 0 or `isDailyWheelTest`.
    bool isAbleToCollect();
    LocalDateTime Today() const { return today_(); }

    bool Ticking() const;

    // "{0:00}:{1:00}": whole minutes and the seconds part, at least two digits each.
    static std::string FormatCountdown(Micros span);

    bool isDailyWheelTest = false;
    int32_t _index = 0;
    int32_t _time = 0;
    Micros tmpTimeSpan = 0;
    Micros CollectTimeSpan = 0;
    Micros tmpRewardTimeSpan = 0;
    Micros CollectRewardTimeSpan = 0;
    std::string CollectTimer;
    int32_t _Days = 0;

private:
    void ScheduleTicks(Micros firstIn);
    void NotifyLobby();

    Engine& engine_;  // the lobby up now hears of each tick
    PrefsStore& prefs_;
    const Clock& clock_;  // the game clock the ticks run on
    LocalClock today_;
    NodeRef<Node> owner_;
    bool started_ = false;
    bool paused_ = false;
    bool tickingBeforePause_ = false;
    Micros nextTickAt_ = 0;          // game time of the next tick while ticking
    Micros tickLeft_ = kTickMicros;  // kept over a pause
};

}  // namespace spades
