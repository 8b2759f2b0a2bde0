// spades-sim play: whole games robot against robot, every hand checked as it is played.
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CommandLine.h"
#include "core/Config.h"
#include "core/Helpers.h"
#include "core/Random.h"
#include "rules/Payout.h"
#include "rules/Simulation.h"
#include "sim/Commands.h"
#include "sim/GameChecker.h"

namespace spades::sim {
namespace {

// A game that has not ended after this many hands is taken to be stuck.
constexpr std::size_t kMaxHandsPerGame = 10000;
// Upper bound for --threads in ParsePlayOptions and for the thread count RunPlay settles on, so a
// machine reporting more cores than this still gets at most 256 workers.
constexpr int kMaxThreads = 256;

// Succeeds when the whole text is one number that fits T. std::from_chars skips no spaces and
// takes no plus sign, and it takes a minus only for signed types, so "-1" fails for the uint64_t
// seed. "12x" also fails, because parsing ends before the x, but value has been set to 12 by then;
// callers must not use value after false.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

struct VariantCount {
    int64_t games = 0;
    int64_t hands = 0;
};

// Each worker fills its own PlayStats without a lock, and RunPlay adds them together once the
// threads are joined. A new field needs a line in Add as well, or its counts are lost in the
// merge.
struct PlayStats {
    int64_t games = 0;
    int64_t hands = 0;
    // Equals sideWins[0] + sideWins[1] + draws, since Count adds to exactly one of the three for
    // each partnership game.
    int64_t partnershipGames = 0;
    std::array<int64_t, 2> sideWins{};  // seats 0 and 2, seats 1 and 3
    int64_t draws = 0;
    int64_t soloGames = 0;
    std::array<int64_t, kSeatCount> seatWins{};  // Solo first places
    // Plain nils only; a blind nil goes to blindNilBids instead. The per-seat counts further down
    // hold both kinds together.
    int64_t nilBids = 0;
    int64_t nilMade = 0;
    int64_t blindNilBids = 0;
    int64_t blindNilMade = 0;
    std::array<VariantCount, kVariantCount> byVariant{};
    // For the tournament: points gained and bags taken per hand, by side (partnership
    // games) and by seat (Solo); nil bids by seat.
    int64_t partnershipHands = 0;
    std::array<int64_t, 2> sidePoints{};
    std::array<int64_t, 2> sideBags{};
    int64_t soloHands = 0;
    std::array<int64_t, kSeatCount> seatPoints{};
    std::array<int64_t, kSeatCount> seatBags{};
    std::array<int64_t, kSeatCount> seatNilBids{};
    std::array<int64_t, kSeatCount> seatNilMade{};

    // Every field is a sum, so runs merge in any order to the same totals.
    void Add(const PlayStats& o) {
        games += o.games;
        hands += o.hands;
        partnershipGames += o.partnershipGames;
        draws += o.draws;
        soloGames += o.soloGames;
        nilBids += o.nilBids;
        nilMade += o.nilMade;
        blindNilBids += o.blindNilBids;
        blindNilMade += o.blindNilMade;
        partnershipHands += o.partnershipHands;
        soloHands += o.soloHands;
        for (std::size_t i = 0; i < 2; ++i) {
            sideWins[i] += o.sideWins[i];
            sidePoints[i] += o.sidePoints[i];
            sideBags[i] += o.sideBags[i];
        }
        for (std::size_t i = 0; i < std::size_t(kSeatCount); ++i) {
            seatWins[i] += o.seatWins[i];
            seatPoints[i] += o.seatPoints[i];
            seatBags[i] += o.seatBags[i];
            seatNilBids[i] += o.seatNilBids[i];
            seatNilMade[i] += o.seatNilMade[i];
        }
        for (std::size_t i = 0; i < byVariant.size(); ++i) {
            byVariant[i].games += o.byVariant[i].games;
            byVariant[i].hands += o.byVariant[i].hands;
        }
    }
};

// Called by playGame once a game has passed all its checks, so a failed game adds nothing. It
// needs at least one hand, because the result is read from the last one.
void Count(PlayStats& stats, const GameRecord& game) {
    ++stats.games;
    stats.hands += int64_t(game.hands.size());
    VariantCount& v = stats.byVariant[std::size_t(game.variant)];
    ++v.games;
    v.hands += int64_t(game.hands.size());
    const bool solo = game.variant == Varient::Solo;
    // Zero totals stand for the state before the first hand. Points are taken as the difference of
    // TotalPoints between hands, so bag penalties are included: totals of 63 and then 26 count as
    // 63 and -37.
    HandScores before{};
    for (const HandRecord& h : game.hands) {
        for (int s = 0; s < kSeatCount; ++s) {
            const HandData& d = h.scored[std::size_t(s)];
            if (d.Bid != 0) continue;
            const bool blind = h.blindNil[std::size_t(s)];
            (blind ? stats.blindNilBids : stats.nilBids) += 1;
            if (d.Made == 0) (blind ? stats.blindNilMade : stats.nilMade) += 1;
            // Blind and plain nils are both counted here, unlike the run-wide counts above, which
            // keep them apart.
            ++stats.seatNilBids[std::size_t(s)];
            if (d.Made == 0) ++stats.seatNilMade[std::size_t(s)];
        }
        if (solo) {
            ++stats.soloHands;
            for (std::size_t s = 0; s < std::size_t(kSeatCount); ++s) {
                stats.seatPoints[s] += h.scored[s].TotalPoints - before[s].TotalPoints;
                stats.seatBags[s] += h.scored[s].RoundBags;
            }
        } else {
            ++stats.partnershipHands;
            for (std::size_t side = 0; side < 2; ++side) {
                // Seat 0 speaks for seats 0 and 2, seat 1 for seats 1 and 3. CheckHand has already
                // confirmed that partners carry the same score fields, so reading one seat of each
                // pair is enough and adding both would double the points.
                stats.sidePoints[side] += h.scored[side].TotalPoints - before[side].TotalPoints;
                stats.sideBags[side] += h.scored[side].RoundBags;
            }
        }
        before = h.scored;
    }
    // Settled as the table settles it: the same payout decides who won.
    const HandScores& last = game.hands.back().scored;
    std::array<int32_t, kSeatCount> totals{};
    for (std::size_t s = 0; s < totals.size(); ++s) totals[s] = last[s].TotalPoints;
    if (game.variant == Varient::Solo) {
        ++stats.soloGames;
        ++stats.seatWins[std::size_t(SoloRanking(totals).first)];
    } else {
        ++stats.partnershipGames;
        const PartnerVerdict verdict = PartnershipVerdict(totals);
        if (verdict == PartnerVerdict::Draw)
            ++stats.draws;
        else
            ++stats.sideWins[verdict == PartnerVerdict::UserSideWins ? 0 : 1];
    }
}

// Writes all four seats in the SEAT=KIND form that ParseRobots reads, so the text can go straight
// into the command line Replay builds.
std::string RobotsText(const std::array<RobotKind, kSeatCount>& robots) {
    std::string out;
    for (int s = 0; s < kSeatCount; ++s)
        out += (s ? "," : "") + std::to_string(s) + "=" + std::string(RobotKindName(robots[std::size_t(s)]));
    return out;
}

// The command that plays one failed game alone. It passes the game's own seed, not the run's,
// which works because GameSeed returns the run's seed unchanged for game 0. The variant is named
// outright, since in a run over all variants it followed from the game's position, and that
// position is 0 in the replay.
std::string Replay(const PlayOptions& options, Varient variant, uint64_t seed) {
    std::string line = "spades-sim play --games 1 --variant " + std::string(VariantName(variant)) + " --table " +
                       std::to_string(options.table) + " --seed " + std::to_string(seed);
    if (options.tournament) line += " --robots " + RobotsText(options.robots);
    if (!options.rulesPath.empty()) line += " --rules " + QuotedForMessage(options.rulesPath);
    return line;
}

// "0=expert,2=expert,1=standard": seats not named stay standard.
bool ParseRobots(std::string_view text, std::array<RobotKind, kSeatCount>& robots, std::string& error) {
    // Seats from an earlier value are dropped, so the result depends on this text alone. An empty
    // text leaves the loop unentered and all seats at the default kind.
    robots = {};
    std::array<bool, kSeatCount> named{};
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // Cuts the item and its comma off the front. For "0=expert,2=expert" the first pass takes
        // "0=expert" and leaves "2=expert"; the second finds no comma, takes the rest and leaves
        // nothing, which ends the loop. A comma at the very end is accepted for the same reason,
        // while one at the start gives an empty item and an error.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t eq = item.find('=');
        int seat = -1;
        // Stays empty both for an item without "=" and for an unknown kind, so the one test below
        // covers the two cases.
        const auto kind = eq == std::string_view::npos ? std::nullopt : RobotKindFromName(item.substr(eq + 1));
        if (eq == std::string_view::npos || !ParseNumber(item.substr(0, eq), seat) || seat < 0 || seat >= kSeatCount ||
            !kind) {
            error =
                "--robots takes SEAT=KIND items separated by commas (seats 0 to 3, kinds standard or expert), not \"" +
                std::string(item) + "\"";
            return false;
        }
        if (named[std::size_t(seat)]) {
            error = "--robots names seat " + std::to_string(seat) + " twice";
            return false;
        }
        named[std::size_t(seat)] = true;
        robots[std::size_t(seat)] = *kind;
    }
    return true;
}

// The 95% Wilson interval of a proportion: sound also near 0 and 1 and for few games.
std::pair<double, double> Wilson(int64_t wins, int64_t n) {
    // No games means no proportion; returning early avoids dividing by zero.
    if (n <= 0) return {0.0, 0.0};
    // The two-sided 95% point of the normal distribution.
    constexpr double z = 1.959963984540054;
    const double p = double(wins) / double(n), nn = double(n);
    const double centre = (p + z * z / (2 * nn)) / (1 + z * z / nn);
    // With 0 wins in 10 games, centre and half both come to about 0.139, so the interval is 0 to
    // about 0.277. The simpler p ± z·sqrt(p(1-p)/n) would shrink to a single point at 0 there.
    const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / (1 + z * z / nn);
    // Rounding can push an end a hair outside 0 to 1 when p is 0 or 1, so both ends are clamped.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Zero for an empty count, so that no NaN reaches the report.
double Ratio(int64_t a, int64_t b) { return b > 0 ? double(a) / double(b) : 0.0; }

// The record file in game order, whichever thread finished a game first, so it is the
// same for any number of threads. Each game's lines are built by the thread that played
// it, a block of games at a time; the lock is held only to hand a buffer over, and one writer thread writes the ones
// in turn while the games go on. After a failed game nothing more is written, as a run
// on one thread would.
class OrderedRecord {
public:
    OrderedRecord(HandRecordWriter& writer, const RuleSet& rules) : writer_(writer) {
        // Every hand of a variant carries the same rules: written out once.
        for (Varient v : kAllVariants) rulesJson_[std::size_t(v)] = VariantRulesToJson(RulesFor(rules, v)).dump();
        // Started last, when the rules texts and all the members it uses exist, because the writer
        // thread may run at once.
        thread_ = std::thread([this] { WriteInTurn(); });
    }
    // The writer thread holds this object's address, so a copy or a move would leave it working on
    // the wrong object.
    OrderedRecord(const OrderedRecord&) = delete;
    OrderedRecord& operator=(const OrderedRecord&) = delete;
    ~OrderedRecord() { Finish(); }

    // The game's lines appended, outside the lock (a block's games share one buffer; the
    // rules texts are only read).
    void Build(std::string& lines, int64_t game, Varient variant, std::span<const HandRecord> hands) const {
        for (std::size_t h = 0; h < hands.size(); ++h) {
            // The record numbers games and hands from 1, while the code counts from 0: the first
            // hand of game 0 is written as game 1, hand 1.
            AppendHandRecordLine(lines, variant, int(game + 1), int(h + 1), hands[h], rulesJson_[std::size_t(variant)]);
            lines += '\n';
        }
    }

    // Hands the lines over (lines comes back empty, with a used buffer's room). Waits while
    // the writer is far behind, so a slow disk bounds the memory, not the other way round.
    void Submit(int64_t block, std::string& lines, bool last) {
        std::unique_lock<std::mutex> lock(mutex_);
        // An earlier block has ended the record. The lines are dropped, and lines is left as it
        // was, not emptied.
        if (stopped_) return;
        Pending& p = pending_[block];
        p.lines.swap(lines);
        p.last = last;
        lines.clear();
        if (!spare_.empty()) {
            lines.swap(spare_.back());
            spare_.pop_back();
        }
        // Noted before the queue grows, so the writer is woken when the size crosses kChunkBytes
        // and not again on each later block while it is already busy.
        const bool wasBelow = queuedBytes_ < kChunkBytes;
        // Blocks may arrive in any order, but they leave pending_ strictly by number. If block 0
        // is queued and block 2 arrives, next_ is 1 and block 2 stays; when block 1 arrives, both
        // move to the queue and next_ becomes 3.
        while (!stopped_ && !pending_.empty() && pending_.begin()->first == next_) {
            Pending& first = pending_.begin()->second;
            queuedBytes_ += first.lines.size();
            // The block with the failed game is still queued, then the loop ends. Blocks behind it
            // stay in pending_ and are never written.
            stopped_ = first.last;
            queue_.push_back(std::move(first.lines));
            pending_.erase(pending_.begin());
            ++next_;
        }
        // The writer is woken for a chunk's worth, not for every game.
        if ((wasBelow && queuedBytes_ >= kChunkBytes) || stopped_) wake_.notify_one();
        // Only games already in turn are waited on: the writer always drains those.
        room_.wait(lock, [&] { return queuedBytes_ <= kMaxQueuedBytes; });
    }

    // Writes what is in turn and ends the writer; called once every worker is done.
    void Finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Both RunPlay and the destructor call Finish; the second call must return here,
            // because joining a thread twice is an error.
            if (done_) return;
            done_ = true;
        }
        wake_.notify_one();
        // The mutex has to be free by now: the writer needs it to see done_ and end, so joining
        // while holding it would deadlock.
        thread_.join();
    }

private:
    static constexpr std::size_t kMaxQueuedBytes = std::size_t(64) << 20;
    static constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

    // Body of the writer thread. It takes the whole queue under the lock, writes without the lock
    // so that workers can go on submitting, then takes the lock again to release the byte count
    // and recycle the buffers.
    void WriteInTurn() {
        std::vector<std::string> taken;
        std::string chunk;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // While the run goes on, the writer sleeps until a megabyte is queued. A stopped
            // record or the end of the run lifts that threshold, so the short remainder is written
            // too.
            wake_.wait(lock, [&] { return done_ || (!queue_.empty() && (stopped_ || queuedBytes_ >= kChunkBytes)); });
            // Ends only with an empty queue, so when done_ is set while lines are still queued,
            // one more round writes them first.
            if (queue_.empty() && done_) return;
            taken.swap(queue_);
            // The bytes stay counted in queuedBytes_ until they are written, so the limit in
            // Submit covers the text being written as well as the text still waiting.
            std::size_t bytes = queuedBytes_;
            lock.unlock();
            // Small games gathered into chunks of about a megabyte: fewer, larger writes.
            for (std::string& lines : taken) {
                // A large buffer goes out directly, without a copy, but only when nothing is
                // gathered before it. With text already in chunk it has to be appended, or it
                // would overtake earlier games.
                if (chunk.empty() && lines.size() >= kChunkBytes) {
                    writer_.WriteLines(lines);
                } else {
                    chunk += lines;
                    if (chunk.size() >= kChunkBytes) {
                        writer_.WriteLines(chunk);
                        chunk.clear();
                    }
                }
            }
            if (!chunk.empty()) {
                writer_.WriteLines(chunk);
                chunk.clear();
            }
            lock.lock();
            queuedBytes_ -= bytes;
            for (std::string& lines : taken) {
                lines.clear();
                // Clearing a string normally keeps its storage, so Submit can give a worker a
                // buffer that already has room. Beyond kMaxSpare the buffer is freed with taken.
                if (spare_.size() < kMaxSpare) spare_.push_back(std::move(lines));
            }
            // Must be empty before the next swap with queue_, or the old entries would land in the
            // queue again.
            taken.clear();
            room_.notify_all();
        }
    }

    static constexpr std::size_t kMaxSpare = 1024;
    struct Pending {
        std::string lines;
        bool last = false;
    };
    HandRecordWriter& writer_;
    std::array<std::string, kVariantCount> rulesJson_;
    std::mutex mutex_;
    std::condition_variable wake_;  // the writer: lines in turn, or the run is done
    std::condition_variable room_;  // the workers: the writer caught up
    std::map<int64_t, Pending> pending_;
    std::vector<std::string> queue_;  // in turn, not yet written
    std::vector<std::string> spare_;  // written buffers, given back to the workers
    std::size_t queuedBytes_ = 0;
    // Number of the block the file needs next. Every block up to the failed one must therefore be
    // submitted, even with no lines, or all later ones wait in pending_.
    int64_t next_ = 0;
    bool stopped_ = false;
    bool done_ = false;
    std::thread thread_;
};

// What one thread of the run found: its counts, and the first failed check it met.
struct Worker {
    PlayStats stats;
    int64_t failedGame = -1;
    std::string failure;
};

// A side (partnership games) or a seat (Solo) of the tournament.
struct Entrant {
    std::string name;
    int64_t wins = 0, games = 0, hands = 0, points = 0, bags = 0, nilBids = 0, nilMade = 0;
};

// Builds the rows shared by the JSON and the text report. A run over all variants can give six:
// two partnership sides and four Solo seats. Wins and points of the two kinds are kept apart,
// because a side wins by its verdict and a seat by taking first place among four.
std::vector<Entrant> Entrants(const PlayOptions& options, const PlayStats& stats) {
    std::vector<Entrant> out;
    if (stats.partnershipGames) {
        for (int side = 0; side < 2; ++side) {
            Entrant e;
            const int a = side, b = side + 2;
            e.name = "seats " + std::to_string(a) + "+" + std::to_string(b) + " (" +
                     std::string(RobotKindName(options.robots[std::size_t(a)])) + ", " +
                     std::string(RobotKindName(options.robots[std::size_t(b)])) + ")";
            e.wins = stats.sideWins[std::size_t(side)];
            e.games = stats.partnershipGames;
            e.hands = stats.partnershipHands;
            e.points = stats.sidePoints[std::size_t(side)];
            e.bags = stats.sideBags[std::size_t(side)];
            e.nilBids = stats.seatNilBids[std::size_t(a)] + stats.seatNilBids[std::size_t(b)];
            e.nilMade = stats.seatNilMade[std::size_t(a)] + stats.seatNilMade[std::size_t(b)];
            out.push_back(e);
        }
    }
    if (stats.soloGames) {
        for (int seat = 0; seat < kSeatCount; ++seat) {
            Entrant e;
            e.name = "Solo seat " + std::to_string(seat) + " (" +
                     std::string(RobotKindName(options.robots[std::size_t(seat)])) + ")";
            e.wins = stats.seatWins[std::size_t(seat)];
            e.games = stats.soloGames;
            e.hands = stats.soloHands;
            e.points = stats.seatPoints[std::size_t(seat)];
            e.bags = stats.seatBags[std::size_t(seat)];
            // Nil counts by seat cover every variant of the run; in a Solo-only run they are Solo's.
            e.nilBids = stats.seatNilBids[std::size_t(seat)];
            e.nilMade = stats.seatNilMade[std::size_t(seat)];
            out.push_back(e);
        }
    }
    return out;
}

nlohmann::ordered_json TournamentJson(const PlayOptions& options, const PlayStats& stats) {
    nlohmann::ordered_json t;
    t["robots"] = RobotsText(options.robots);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Entrant& e : Entrants(options, stats)) {
        // A draw counts as a game but as no one's win, so the win rates of the two sides can add
        // up to less than 1.
        const auto [low, high] = Wilson(e.wins, e.games);
        list.push_back({{"name", e.name},
                        {"wins", e.wins},
                        {"games", e.games},
                        {"winRate", Ratio(e.wins, e.games)},
                        {"winRate95", {low, high}},
                        {"pointsPerHand", Ratio(e.points, e.hands)},
                        {"bagsPerHand", Ratio(e.bags, e.hands)},
                        {"nilBids", e.nilBids},
                        {"nilSucceeded", e.nilMade}});
    }
    t["entrants"] = list;
    return t;
}

std::string TournamentText(const PlayOptions& options, const PlayStats& stats) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s << "robots           " << RobotsText(options.robots) << "\n";
    for (const Entrant& e : Entrants(options, stats)) {
        const auto [low, high] = Wilson(e.wins, e.games);
        // The precision stays set on the stream, so it is switched for every entrant: one decimal
        // for percentages, two for the per-hand averages.
        s.precision(1);
        s << "  " << e.name << ": win rate " << 100.0 * Ratio(e.wins, e.games) << "% (95% CI " << 100.0 * low << "% to "
          << 100.0 * high << "%, " << e.wins << " of " << e.games << ")";
        s.precision(2);
        s << ", points per hand " << Ratio(e.points, e.hands) << ", bags per hand " << Ratio(e.bags, e.hands)
          << ", nil " << e.nilMade << " of " << e.nilBids << " succeeded\n";
    }
    return s.str();
}

// Mixes the bits so that inputs differing in one bit give very different results. Each step can be
// undone (a shifted xor, a multiplication by an odd number), so two different inputs never give
// the same output. Zero maps to zero, which is why GameSeed adds a constant to the run's seed
// first.
uint64_t Finalize(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

uint64_t GameSeed(uint64_t runSeed, int64_t game) {
    // The games after the first have seeds distinct from each other within a run: multiplying by
    // an odd constant, the xor and Finalize each keep different game numbers different.
    if (game == 0) return runSeed;
    // Both scrambled before they meet, so no shift of either lines two runs up.
    return Finalize(Finalize(runSeed + 0x9E3779B97F4A7C15ULL) ^ (uint64_t(game) * 0xD1B54A32D192ED03ULL));
}

std::optional<PlayOptions> ParsePlayOptions(std::span<const std::string_view> args, std::string& error) {
    PlayOptions o;
    bool haveGames = false;
    // The handlers below hold references to o, haveGames and error-free locals of this function,
    // and run inside Parse. Each returns an empty string to accept its value, or the message to
    // report.
    CommandLine line;
    line.Flag("--json", [&] { o.json = true; });
    line.Value("--games", [&](const std::string& v) -> std::string {
        if (!ParseNumber(v, o.games) || o.games < 1)
            return "--games needs a whole number of 1 or more, not " + QuotedForMessage(v);
        haveGames = true;
        return {};
    });
    line.Value("--variant", [&](const std::string& v) -> std::string {
        if (v == "all") {
            o.variant.reset();
        } else if (auto variant = VariantFromName(v)) {
            o.variant = *variant;
        } else {
            return "unknown variant " + QuotedForMessage(v) + " (Classic, Solo, Suicide, Whiz, Mirror, Quick or all)";
        }
        return {};
    });
    line.Value("--table", [&](const std::string& v) -> std::string {
        if (!ParseNumber(v, o.table) || o.table < 0 || o.table >= Config::kTableCount)
            return "--table needs a stake index from 0 to 7, not " + QuotedForMessage(v);
        return {};
    });
    line.Value("--record", [&](const std::string& v) -> std::string {
        if (v.empty()) return "--record needs a file name";
        o.recordPath = v;
        return {};
    });
    line.Value("--rules", [&](const std::string& v) -> std::string {
        std::ifstream file{v};
        if (v.empty() || !file) return "--rules: cannot read the rules file " + QuotedForMessage(v);
        // The extra parentheses around the first iterator are needed; without them C++ reads this
        // line as the declaration of a function named text.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string why;
        const std::optional<RuleSet> rules = RuleSetFromText(text, why);
        if (!rules) return "--rules " + QuotedForMessage(v) + ": " + why;
        o.rules = *rules;
        // Kept beside the parsed rules because Replay names the file, so the replayed game is
        // played by the same house rules.
        o.rulesPath = v;
        return {};
    });
    line.Value("--seed", [&](const std::string& v) -> std::string {
        if (!ParseNumber(v, o.seed)) return "--seed needs a whole number of 0 or more, not " + QuotedForMessage(v);
        return {};
    });
    line.Value("--robots", [&](const std::string& v) -> std::string {
        std::string why;
        if (!ParseRobots(v, o.robots, why)) return why;
        o.tournament = true;
        return {};
    });
    line.Value("--threads", [&](const std::string& v) -> std::string {
        // An explicit 0 is refused, although 0 is the default by which RunPlay uses one thread per
        // core.
        if (!ParseNumber(v, o.threads) || o.threads < 1 || o.threads > kMaxThreads)
            return "--threads needs a whole number from 1 to " + std::to_string(kMaxThreads) + ", not " +
                   QuotedForMessage(v);
        return {};
    });
    if (!line.Parse(std::vector<std::string>(args.begin(), args.end()), error)) return std::nullopt;
    if (!haveGames) {
        error = "--games N is required";
        return std::nullopt;
    }
    return o;
}

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    // The table index is used unchecked here; ParsePlayOptions is what keeps it in range, so
    // options built by hand must do the same.
    const int32_t minTrick = Config::_MinValues[std::size_t(options.table)];
    const int32_t maxTrick = Config::_MaxValues[std::size_t(options.table)];
    // hardware_concurrency may return 0 when the core count is unknown; the clamp below turns that
    // into one thread. It also starts no more threads than there are games.
    int threads = options.threads > 0 ? options.threads : int(std::thread::hardware_concurrency());
    threads = int(std::clamp<int64_t>(std::min<int64_t>(threads, options.games), 1, kMaxThreads));

    std::ofstream recordFile;
    std::optional<HandRecordWriter> recorder;
    if (!options.recordPath.empty()) {
        // Opening empties an existing file at once, before a single game is played.
        recordFile.open(options.recordPath, std::ios::out | std::ios::trunc);
        if (!recordFile) {
            err << "spades-sim play: cannot write the record file \"" << options.recordPath << "\"\n";
            return kExitBadInput;
        }
        recorder.emplace(recordFile);
    }
    // Declared after recordFile and recorder so that it is destroyed before them: its destructor
    // joins the thread that still writes through both.
    std::optional<OrderedRecord> record;
    if (recorder) record.emplace(*recorder, options.rules);

    // Games are handed out in order, in blocks of consecutive games so the record is
    // handed over a block at a time; after a failed check no game past it is started, so
    // every game before the first failure is played and the report does not depend on
    // how many threads ran.
    const int64_t block = std::clamp<int64_t>(options.games / (int64_t(threads) * 16), 1, 64);
    std::atomic<int64_t> nextBlock{0};
    // The lowest failed game so far; options.games, one past the last game, means none.
    std::atomic<int64_t> firstFailure{options.games};
    std::vector<Worker> workers(static_cast<std::size_t>(threads));

    const auto work = [&](Worker& w) {
        // One simulator per variant, reused for all of this thread's games. They are filled in the
        // order of kAllVariants but looked up by the enum's value, so the two orders must agree.
        std::vector<TableSimulator> sims;
        for (Varient v : kAllVariants) {
            sims.emplace_back(v, minTrick, maxTrick, options.rules);
            sims.back().SetRobots(options.robots);
        }
        GameRecord game;
        game.minTrick = minTrick;
        game.maxTrick = maxTrick;
        game.rules = options.rules;
        game.hands.reserve(64);
        std::string lines;  // this thread's record lines of one block
        const auto fail = [&](uint64_t seed, int64_t g, const CheckFailure& f) {
            w.failedGame = g;
            w.failure = "spades-sim play: check failed: " + std::string(VariantName(game.variant)) + ", table " +
                        std::to_string(options.table) + ", seed " + std::to_string(seed) + " (game " +
                        std::to_string(g + 1) + " of the run), hand " + std::to_string(f.hand + 1) + ": " + f.what +
                        "; replay: " + Replay(options, game.variant, seed) + "\n";
            int64_t seen = firstFailure.load();
            // Lowers firstFailure to g unless a smaller game is already there. A failed exchange
            // reloads seen, so the comparison is repeated against the newest value and a later
            // game never replaces an earlier one.
            while (g < seen && !firstFailure.compare_exchange_weak(seen, g)) {
            }
        };
        // Plays one game; false after a failed check (its record, as far as it passed, is
        // then in lines).
        const auto playGame = [&](int64_t g) -> bool {
            // Chosen from the game's number and not from the thread, so the run is the same for
            // any thread count. With six variants, game 7 takes entry 1.
            const Varient variant = options.variant ? *options.variant : kAllVariants[std::size_t(g % kVariantCount)];
            // Each game from its own seed and a fresh deck, so any one of them replays alone.
            const uint64_t seed = GameSeed(options.seed, g);
            Random rng(seed);
            TableSimulator& sim = sims[std::size_t(variant)];
            sim.NewGame();
            game.variant = variant;
            game.hands.clear();
            for (;;) {
                // The hand is added first and filled in place. Earlier hands must stay in the
                // vector, because CheckHand takes the bags and points before this hand from the
                // one in front of it.
                game.hands.emplace_back();
                const bool over = sim.PlayHand(rng, &game.hands.back());
                if (options.tamper) options.tamper(game.hands.back(), g, game.hands.size() - 1);
                if (auto f = CheckHand(game, game.hands.size() - 1)) {
                    fail(seed, g, *f);
                    // The record holds the hands that passed, as far as the failed one.
                    if (record)
                        record->Build(lines, g, variant,
                                      std::span<const HandRecord>(game.hands).first(game.hands.size() - 1));
                    return false;
                }
                if (over) break;
                if (game.hands.size() >= kMaxHandsPerGame) {
                    fail(seed, g,
                         {int(game.hands.size()) - 1,
                          "the game did not end within " + std::to_string(kMaxHandsPerGame) + " hands"});
                    if (record) record->Build(lines, g, variant, game.hands);
                    return false;
                }
            }
            if (record) record->Build(lines, g, variant, game.hands);
            // The simulator's own word that the game is over is tested against the checker's
            // limits. The opposite case, a game that runs on too long, is caught by CheckHand on
            // the following hand.
            if (!GameOverAfter(game, game.hands.size() - 1)) {
                fail(seed, g, {int(game.hands.size()) - 1, "the game stopped although no limit was reached"});
                return false;
            }
            Count(w.stats, game);
            return true;
        };
        for (;;) {
            const int64_t b = nextBlock.fetch_add(1);
            const int64_t first = b * block;
            // Block starts only rise and firstFailure only falls, so once a block lies past the
            // failure all later ones do too and the thread can end. A block starting before the
            // failure is still played, since it may hold an earlier one.
            if (first >= options.games || first > firstFailure.load()) return;
            // The last block may be short: with 1000 games in blocks of 7, block 142 starts at
            // game 994 and ends at 1000, not 1001.
            const int64_t end = std::min(first + block, options.games);
            lines.clear();
            bool failed = false;
            for (int64_t g = first; g < end && !failed; ++g) {
                // A failure in an earlier block ends this one: its games would not be written.
                if (g > firstFailure.load()) break;
                failed = !playGame(g);
            }
            // Submitted even when the games were cut short, to keep the block numbers without a
            // gap. A block broken off by an earlier failure passes false here, but it stands
            // behind the block that ended the record.
            if (record) record->Submit(b, lines, failed);
            if (failed) return;
        }
    };

    const auto start = std::chrono::steady_clock::now();
    if (threads == 1) {
        work(workers[0]);
    } else {
        std::vector<std::thread> pool;
        pool.reserve(std::size_t(threads));
        // std::ref is needed because std::thread copies its arguments; otherwise each thread would
        // count into a copy of its Worker. The vector is not resized after this, so the references
        // stay valid.
        for (Worker& w : workers) pool.emplace_back(work, std::ref(w));
        for (std::thread& t : pool) t.join();
    }
    // Done before Good is asked, so the writer thread has ended and all lines in turn have been
    // passed to the recorder.
    if (record) record->Finish();
    const int64_t failedAt = firstFailure.load();
    if (failedAt < options.games) {
        // Several workers may have failed, each on a different game. Only the message of the
        // lowest game is printed, the same one a single thread would have stopped at.
        for (const Worker& w : workers)
            if (w.failedGame == failedAt) err << w.failure;
        return kExitCheckFailed;
    }
    PlayStats stats;
    for (const Worker& w : workers) stats.Add(w.stats);
    if (recorder && !recorder->Good()) {
        err << "spades-sim play: writing the record file \"" << options.recordPath << "\" failed\n";
        return kExitBadInput;
    }
    // Taken after Finish, so the time spent waiting for the record to be written counts towards
    // the hands per second.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double handsPerSecond = seconds > 0 ? double(stats.hands) / seconds : 0.0;
    const double handsPerGame = double(stats.hands) / double(stats.games);

    const std::string blindNote =
        "only the user bids blind nil; here every seat, seat 0 included, bids by the robot rules";
    if (options.json) {
        nlohmann::ordered_json j;
        j["variant"] = options.variant ? std::string(VariantName(*options.variant)) : std::string("all");
        j["table"] = options.table;
        j["minTrick"] = minTrick;
        j["maxTrick"] = maxTrick;
        j["seed"] = options.seed;
        // Only a run under other rules says so: the game's own rules print as before.
        if (!options.rules.IsStandard()) j["rules"] = RuleSetToJson(options.rules);
        j["games"] = stats.games;
        j["hands"] = stats.hands;
        j["tricks"] = stats.hands * kTricksPerHand;
        j["handsPerGame"] = handsPerGame;
        j["wins"] = {{"partnershipGames", stats.partnershipGames},
                     {"sides", {{"0+2", stats.sideWins[0]}, {"1+3", stats.sideWins[1]}}},
                     {"draws", stats.draws},
                     {"soloGames", stats.soloGames},
                     {"seats", stats.seatWins}};
        j["nilBids"] = {{"made", stats.nilBids}, {"succeeded", stats.nilMade}};
        j["blindNilBids"] = {{"made", stats.blindNilBids}, {"succeeded", stats.blindNilMade}, {"note", blindNote}};
        nlohmann::ordered_json byVariant = nlohmann::ordered_json::object();
        for (Varient v : kAllVariants) {
            const VariantCount& c = stats.byVariant[std::size_t(v)];
            if (c.games) byVariant[std::string(VariantName(v))] = {{"games", c.games}, {"hands", c.hands}};
        }
        j["byVariant"] = byVariant;
        if (options.tournament) j["tournament"] = TournamentJson(options, stats);
        j["seconds"] = seconds;
        j["handsPerSecond"] = handsPerSecond;
        if (options.tournament) j["gamesPerSecond"] = seconds > 0 ? double(stats.games) / seconds : 0.0;
        out << j.dump(2) << "\n";
        return kExitOk;
    }

    // Gathered in a local stream, so the fixed format and precision set below do not stay behind
    // on the caller's out.
    std::ostringstream s;
    s << "variant          " << (options.variant ? std::string(VariantName(*options.variant)) : std::string("all"))
      << "\n";
    s << "table            " << options.table << " (limits " << minTrick << " / " << maxTrick << ")\n";
    s << "seed             " << options.seed << "\n";
    if (!options.rules.IsStandard()) s << "rules            " << RuleSetToJson(options.rules).dump() << "\n";
    s << "games            " << stats.games << "\n";
    s << "hands            " << stats.hands << "\n";
    s << "tricks           " << stats.hands * kTricksPerHand << "\n";
    s.setf(std::ios::fixed);
    s.precision(2);
    s << "hands per game   " << handsPerGame << "\n";
    if (stats.partnershipGames)
        s << "wins by side     seats 0+2: " << stats.sideWins[0] << ", seats 1+3: " << stats.sideWins[1]
          << ", draws: " << stats.draws << " (of " << stats.partnershipGames << " partnership games)\n";
    if (stats.soloGames)
        s << "wins by seat     " << stats.seatWins[0] << ", " << stats.seatWins[1] << ", " << stats.seatWins[2] << ", "
          << stats.seatWins[3] << " (seats 0 to 3, first place of " << stats.soloGames << " Solo games)\n";
    s << "nil bids         " << stats.nilBids << " made, " << stats.nilMade << " succeeded\n";
    s << "blind nil bids   " << stats.blindNilBids << " made, " << stats.blindNilMade << " succeeded (" << blindNote
      << ")\n";
    if (!options.variant) {
        for (Varient v : kAllVariants) {
            const VariantCount& c = stats.byVariant[std::size_t(v)];
            if (c.games) s << "  " << VariantName(v) << ": " << c.games << " games, " << c.hands << " hands\n";
        }
    }
    if (options.tournament) s << TournamentText(options, stats);
    s.precision(0);
    s << "hands per second " << handsPerSecond << " (" << seconds * 1000.0 << " ms)\n";
    if (options.tournament) {
        s.precision(2);
        s << "games per second " << (seconds > 0 ? double(stats.games) / seconds : 0.0) << "\n";
    }
    out << s.str();
    return kExitOk;
}

}  // namespace spades::sim
