/*
 * Keeps finished games in the preference store as a ring of kKept slots and sums up their hands.
 * Write numbers a game from one stored counter and puts its summary and its hand lines under two
 * keys of the same slot. Load and Hands use that counter to tell which ids are still held, so all
 * three must agree on the slot rule. A HandTally grows hand by hand, is stored within its game,
 * and is added up again per variant by StatsByVariant.
 */
#include "player/GameHistory.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/platform/PrefsStore.h"
#include "core/Log.h"
#include "rules/HandRecord.h"

namespace spades {
namespace {

// Ids start at 1, so game 1 uses slot 0 and game kKept + 1 lands there again, over the oldest
// game. An id below 1 could give a negative slot.
std::string SlotKey(int64_t id) { return "history." + std::to_string((id - 1) % GameHistory::kKept); }
std::string HandsKey(int64_t id) { return SlotKey(id) + ".hands"; }

// The order must match Fields below, as the two are paired by index. The names are also the stored
// keys: after a renaming, Decode would refuse the games saved before it.
constexpr std::array<const char*, 9> kTallyNames = {"hands",     "points",        "exactBids", "nils", "nilsMade",
                                                    "blindNils", "blindNilsMade", "bags",      "sets"};
std::array<int32_t*, 9> Fields(HandTally& t) {
    return {&t.hands, &t.points, &t.exactBids, &t.nils, &t.nilsMade, &t.blindNils, &t.blindNilsMade, &t.bags, &t.sets};
}

}  // namespace

// Seat 0 is the player whose tally this is, and seat 2 is the partner.
void HandTally::Add(Varient variant, const HandRecord& hand) {
    const HandData& me = hand.scored[0];
    ++hands;
    points += me.RoundPoints + me.BagPenalty;
    bags += me.RoundBags;
    // A bid of 0 is kept out of the exact bids: making 0 tricks on it counts as a made nil
    // instead.
    if (me.Bid > 0 && me.Made == me.Bid) ++exactBids;
    if (me.Bid == 0) {
        const bool made = me.Made == 0;
        if (hand.blindNil[0]) {
            ++blindNils;
            blindNilsMade += made;
        } else {
            ++nils;
            nilsMade += made;
        }
    }
    const bool solo = variant == Varient::Solo;
    // Partners are judged together: bids of 4 and 3 with 5 and 1 tricks made give 6 against 7, a
    // set. Two nil bids sum to 0 and cannot be one.
    const int32_t bid = solo ? me.Bid : me.Bid + hand.scored[2].Bid;
    const int32_t made = solo ? me.Made : me.Made + hand.scored[2].Made;
    if (bid > 0 && made < bid) ++sets;
}

void HandTally::Add(const HandTally& other) {
    HandTally copy = other;
    const auto mine = Fields(*this);
    const auto theirs = Fields(copy);
    for (std::size_t i = 0; i < mine.size(); ++i) *mine[i] += *theirs[i];
}

// The hand lines are not part of this text; Write stores them under their own key, so Load can
// list games without parsing them.
std::string GameHistory::Encode(const HistoryGame& g) {
    nlohmann::json j;
    j["id"] = g.id;
    j["date"] = g.date;
    j["variant"] = std::string(VariantName(g.variant));
    j["stake"] = g.stake;
    j["seats"] = g.seats;
    j["scores"] = g.scores;
    j["chips"] = g.chips;
    j["balance"] = g.balance;
    j["won"] = g.won;
    HandTally t = g.tally;
    const auto fields = Fields(t);
    for (std::size_t i = 0; i < fields.size(); ++i) j["tally"][kTallyNames[i]] = *fields[i];
    return j.dump();
}

std::optional<HistoryGame> GameHistory::Decode(std::string_view text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    // A missing key or a wrong type throws from at or get, so one bad field rejects the whole
    // game.
    try {
        HistoryGame g;
        g.id = j.at("id").get<int64_t>();
        g.date = j.at("date").get<std::string>();
        const auto variant = VariantFromName(j.at("variant").get<std::string>());
        if (!variant || g.id < 1) return std::nullopt;
        g.variant = *variant;
        g.stake = j.at("stake").get<int64_t>();
        g.seats = j.at("seats").get<std::array<std::string, kSeatCount>>();
        g.scores = j.at("scores").get<std::array<int32_t, kSeatCount>>();
        g.chips = j.at("chips").get<int64_t>();
        g.balance = j.at("balance").get<int64_t>();
        g.won = j.at("won").get<bool>();
        const auto fields = Fields(g.tally);
        for (std::size_t i = 0; i < fields.size(); ++i) *fields[i] = j.at("tally").at(kTallyNames[i]).get<int32_t>();
        return g;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void GameHistory::Write(PrefsStore& store, HistoryGame game) {
    // The id the caller passed is overwritten. The counter is raised last, so until then Load does
    // not look for the new game. Nothing here calls Save.
    game.id = std::max<int64_t>(1, store.GetInt(kNextKey, 1));
    store.SetString(SlotKey(game.id), Encode(game));
    store.SetString(HandsKey(game.id), nlohmann::json(game.hands).dump());
    store.SetInt(kNextKey, int32_t(game.id + 1));
}

std::vector<HistoryGame> GameHistory::Load(const PrefsStore& store, int limit) {
    std::vector<HistoryGame> out;
    const int64_t next = std::max<int64_t>(1, store.GetInt(kNextKey, 1));
    // Runs from the newest id back through at most kKept ids: a counter of 4 gives games 3, 2 and
    // 1, a counter of 1 gives none.
    for (int64_t id = next - 1; id >= 1 && id >= next - kKept && int(out.size()) < limit; --id) {
        const std::string key = SlotKey(id);
        if (!store.HasKey(key)) continue;
        auto g = Decode(store.GetString(key));
        // The slot may hold another game than the one expected, so the id inside the text has to
        // match too.
        if (!g || g->id != id) {
            Log::Warning("History: the stored game in " + key + " does not read; it is left out");
            continue;
        }
        out.push_back(std::move(*g));
    }
    return out;
}

std::vector<std::string> GameHistory::Hands(const PrefsStore& store, int64_t id) {
    const int64_t next = store.GetInt(kNextKey, 1);
    // An id older than the window shares its slot with a newer game, whose hands would be returned
    // in its place.
    if (id < 1 || id >= next || id < next - kKept) return {};
    const nlohmann::json j = nlohmann::json::parse(store.GetString(HandsKey(id)), nullptr, false);
    std::vector<std::string> out;
    if (!j.is_array()) {
        Log::Warning("History: the hands of game " + std::to_string(id) + " do not read");
        return out;
    }
    for (const auto& line : j)
        if (line.is_string()) out.push_back(line.get<std::string>());
    return out;
}

std::array<VariantStats, kVariantCount> StatsByVariant(const std::vector<HistoryGame>& games) {
    std::array<VariantStats, kVariantCount> out{};
    for (const HistoryGame& g : games) {
        // The variant serves directly as the index, so its values must stay below kVariantCount.
        VariantStats& v = out[std::size_t(g.variant)];
        ++v.games;
        v.wins += g.won;
        v.tally.Add(g.tally);
    }
    return out;
}

}  // namespace spades
