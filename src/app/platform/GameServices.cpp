/*
 * Plays the part of an online game service with files in a cloud folder: an account, one JSON file
 * per leaderboard, and for each saved game a .bin of bytes beside a .json of metadata. Activate
 * comes first, then Authenticate; a saved game must be opened before it is read or committed,
 * because both check the open mark in its metadata. Requests queue their answers with Post, and a
 * poller run by the engine delivers them. That poller also feeds typed text to the sign-in screen,
 * and a sign-in ended from the screen answers its waiting callers directly.
 */
#include "app/platform/GameServices.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/engine/Engine.h"
#include "app/platform/Folders.h"
#include "app/platform/Settings.h"
#include "core/Helpers.h"
#include "core/Log.h"

namespace spades {
namespace fs = std::filesystem;
namespace {

using json = nlohmann::json;

constexpr const char* kAccountFile = "account.json";
constexpr const char* kSavesFolder = "saves";
constexpr const char* kBoardsFolder = "leaderboards";
// 1,048,576 bytes, the limit for the account and metadata files. Leaderboards and saved bytes are
// read with limits of their own.
constexpr std::size_t kMaxJsonBytes = 1 << 20;

// Wall-clock time, because the value is stored and later compared with versions saved in other
// runs.
int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The whole file, or nullopt when it is missing, unreadable or larger than `limit`.
std::optional<std::string> ReadSmallFile(const fs::path& path, std::size_t limit) {
    // A path that is not a regular file, a missing one included, returns without a log line; a
    // file over the limit is logged.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size > limit) {
        Log::Warning("Game services: " + path.string() + " is unreadable or too large, ignored");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<json> ReadJsonFile(const fs::path& path) {
    const std::optional<std::string> text = ReadSmallFile(path, kMaxJsonBytes);
    if (!text) return std::nullopt;
    // With exceptions turned off, bad text gives a discarded value instead of a throw, which the
    // next test catches.
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning("Game services: " + path.string() + " is not a JSON object, ignored");
        return std::nullopt;
    }
    return j;
}

// Written beside the target and renamed over it, so a reader never sees half a file.
// The cloud folder may not exist yet; the write itself is the shared atomic one.
bool WriteFileAtomic(const fs::path& path, std::string_view bytes) {
    // An error here is not examined: if the folder is still missing, the write below fails and
    // reports it.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (WriteFileAtomically(path.string(), bytes, false)) return true;
    Log::Error("Game services: cannot write " + path.string());
    return false;
}

int64_t IntMember(const json& j, const char* key) {
    const auto it = j.find(key);
    // A missing key, a text such as "12" and a fraction such as 12.5 all give 0, so callers cannot
    // tell them from a stored zero.
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

std::string TextMember(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string NewPlayerId() {
    std::random_device rd;
    std::ostringstream s;
    // The two random numbers are written in hex without padding, so the length varies: 0x1a and
    // 0x2b give "p1a2b".
    s << "p" << std::hex << rd() << rd();
    return s.str();
}

// Letters, digits, spaces and hyphens, at most kMaxNameLength code points, trimmed.
std::string CleanName(std::string_view typed) {
    // Works byte by byte. Only ASCII is kept, so each byte left is one character and the final cut
    // cannot split one. "  Ann_B! " becomes "AnnB".
    std::string out;
    for (char c : typed)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-')
            out += c;
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > LocalGameServices::kMaxNameLength) out.resize(LocalGameServices::kMaxNameLength);
    return out;
}

}  // namespace

std::string DefaultCloudFolder(const std::string& dataFolder) {
    fs::path data(dataFolder);
    // "/d/spades/" has an empty last part, and its parent path is "/d/spades", so the result is
    // "/d/spades-cloud". The cloud folder lies beside the data folder, so emptying the data folder
    // leaves it alone.
    if (!data.has_filename()) data = data.parent_path();  // a trailing slash
    return data.string() + "-cloud";
}

bool IsSafeServiceName(const std::string& name) {
    // The name becomes part of a file name. Without slashes and dots it cannot point outside its
    // folder, and without "~" it cannot be mistaken for a conflicting version, which is stored as
    // the name, "~" and more text.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

LocalGameServices::LocalGameServices(Engine& engine, const Settings& settings, AppFolders& folders,
                                     GameServicesScreens& screens)
    : engine_(engine), settings_(settings), folders_(folders), screens_(screens) {
    poller_ = engine_.AddPoller([this] {
        if (signIn_.Get() && !engine_.Input().TypedThisFrame().empty()) EditName(engine_.Input().TypedThisFrame());
        // Results of this frame's requests wait for the next frame, as a platform's would.
        std::vector<std::function<void()>> due = std::move(posted_);
        // The queue is emptied before the callbacks run. One that makes a new request then adds to
        // the fresh queue and cannot disturb the list being walked.
        posted_.clear();
        for (auto& fn : due) fn();
    });
}

LocalGameServices::~LocalGameServices() {
    // The poller and the actions given to both screens hold this object's address, so the poller
    // is cancelled and screens still up are destroyed before the members go. Answers still queued
    // are dropped with posted_ and not delivered.
    poller_.Cancel();
    for (Node* n : {signIn_.Get(), board_.Get()})
        if (n && !n->IsDestroyQueued()) n->Destroy();
}

void LocalGameServices::Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

std::string LocalGameServices::CloudFolder() const {
    const std::string set = settings_.GetString(GameServicesSetting::kCloudFolder);
    return set.empty() ? DefaultCloudFolder(folders_.paths().data) : set;
}

bool LocalGameServices::IsInstalled() const { return settings_.GetBool(GameServicesSetting::kInstalled, true); }
bool LocalGameServices::Reachable() const { return settings_.GetBool(GameServicesSetting::kReachable, true); }

void LocalGameServices::Activate(bool savedGames) {
    // Authenticate answers false until this is set. The savedGames flag only shapes the log line.
    activated_ = true;
    Log::Message(std::string("Game services ready, saved games ") + (savedGames ? "on" : "off") + ", cloud folder " +
                 CloudFolder());
}

// --- account

void LocalGameServices::Authenticate(std::function<void(bool)> done) {
    // A player already signed in gets true even while the service is unreachable; the later
    // requests check that for themselves.
    if (authenticated_) {
        Post([done = std::move(done)] { done(true); });
        return;
    }
    if (!activated_ || !Reachable()) {
        Log::Warning("Game services: sign-in failed, the service cannot be reached");
        Post([done = std::move(done)] { done(false); });
        return;
    }
    if (settings_.GetBool(GameServicesSetting::kCancelSignIn, false)) {
        Log::Message("Game services: sign-in cancelled");
        Post([done = std::move(done)] { done(false); });
        return;
    }
    // The callback joins the list before the pending test, so Finish answers it whether it started
    // the sign-in or came during one.
    waitingSignIn_.push_back(std::move(done));
    if (signInPending_) return;  // one sign-in answers every request made meanwhile
    signInPending_ = true;

    const fs::path account = fs::path(CloudFolder()) / kAccountFile;
    if (const std::optional<json> j = ReadJsonFile(account)) {
        const std::string id = TextMember(*j, "playerId"), name = CleanName(TextMember(*j, "displayName"));
        if (!id.empty() && !name.empty()) {
            // The identity is known here, but authenticated_ turns true only in Finish, so
            // requests made before then still count as signed out.
            playerId_ = id;
            displayName_ = name;
            Post([this] { Finish(true); });
            return;
        }
        Log::Warning("Game services: the stored account is incomplete, asking again");
    }
    // The order is the stored account, then the configured name, then the question on screen. A
    // configured name goes through ConfirmSignIn, which stores an account, so the next sign-in
    // takes the first way.
    const std::string preset = CleanName(settings_.GetString(GameServicesSetting::kPlayerName));
    if (!preset.empty()) {
        Post([this, preset] { ConfirmSignIn(preset); });
        return;
    }
    ShowSignInScreen();
}

void LocalGameServices::Finish(bool success) {
    signInPending_ = false;
    authenticated_ = success;
    if (Node* s = signIn_.Get()) s->Destroy();
    // The state is settled and the list moved out before any callback runs. A callback may call
    // Authenticate again, and its new entry must land in an empty list rather than in the one
    // being walked.
    std::vector<std::function<void(bool)>> waiting = std::move(waitingSignIn_);
    waitingSignIn_.clear();
    for (auto& done : waiting) done(success);
}

void LocalGameServices::ConfirmSignIn(const std::string& typed) {
    const std::string name = CleanName(typed);
    // Once the sign-in is answered signInPending_ is false, so a late press of the button cannot
    // write a second account.
    if (name.empty() || !signInPending_) return;  // the question stays until a name is given or it is cancelled
    json j;
    j["playerId"] = NewPlayerId();
    j["displayName"] = name;
    // The members are filled only after the account is on disk. A failed write ends the sign-in as
    // failed and leaves playerId_ as it was.
    if (!WriteFileAtomic(fs::path(CloudFolder()) / kAccountFile, j.dump(2))) {
        Finish(false);
        return;
    }
    playerId_ = j["playerId"].get<std::string>();
    displayName_ = name;
    Log::Message("Game services: signed in as " + name);
    Finish(true);
}

void LocalGameServices::CancelSignIn() {
    if (!signInPending_) return;
    Log::Message("Game services: sign-in cancelled");
    Finish(false);
}

void LocalGameServices::ShowSignInScreen() {
    typedName_.clear();
    // The confirm action reads typedName_ when it runs, so it sees the edits made after the screen
    // appeared.
    Node& screen = screens_.ShowSignIn([this] { ConfirmSignIn(typedName_); }, [this] { CancelSignIn(); });
    signIn_ = &screen;
}

void LocalGameServices::EditName(const std::string& typed) {
    // Handles one frame's typing in order: "Ann" followed by a backspace and "e" becomes "Ane".
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == '\b') {
            // Drop one whole UTF-8 character.
            while (!typedName_.empty() && (static_cast<unsigned char>(typedName_.back()) & 0xC0) == 0x80)
                typedName_.pop_back();
            if (!typedName_.empty()) typedName_.pop_back();
        } else if (c == '\n') {
            // Enter uses what has been typed up to here and drops the rest of the frame's text.
            // ConfirmSignIn may have destroyed the screen, so nothing after the loop should run.
            ConfirmSignIn(typedName_);
            return;
        } else {
            typedName_ += c;
        }
    }
    // CleanName trims the end, so an "x" is added to shield it: "Ann " becomes "Ann x" and, after
    // the pop, "Ann " again. The "x" also guarantees that there is a character to pop.
    typedName_ = CleanName(typedName_ + "x");  // keep a trailing space while typing
    typedName_.pop_back();
    if (Node* screen = signIn_.Get()) screens_.ShowTypedName(*screen, typedName_);
}

// --- leaderboard

std::optional<std::vector<LeaderboardEntry>> LocalGameServices::ReadBoard(const std::string& leaderboardId) const {
    std::vector<LeaderboardEntry> rows;
    const fs::path path = fs::path(CloudFolder()) / kBoardsFolder / (leaderboardId + ".json");
    std::error_code ec;
    // A missing board is an empty one, while nullopt means that something is there but cannot be
    // used. ReportScore relies on the difference to decide whether a file must be moved aside.
    // symlink_status makes a dangling link count as present.
    if (!fs::exists(fs::symlink_status(path, ec))) return rows;
    // Boards written by older versions could pass the usual limit; they are read to be trimmed.
    const std::optional<std::string> text = ReadSmallFile(path, kMaxBoardBytes);
    if (!text) return std::nullopt;
    const json j = json::parse(*text, nullptr, false);
    const auto it = j.is_object() ? j.find("scores") : j.end();
    if (j.is_discarded() || !j.is_object() || it == j.end() || !it->is_array()) {
        Log::Warning("Game services: " + path.string() + " is not a leaderboard");
        return std::nullopt;
    }
    for (const json& e : *it) {
        if (!e.is_object()) continue;
        LeaderboardEntry row{TextMember(e, "playerId"), TextMember(e, "displayName"), IntMember(e, "score")};
        // A row without a player id could not be matched to anyone, so it is left out and
        // disappears at the next write.
        if (row.playerId.empty()) continue;
        rows.push_back(std::move(row));
    }
    // Stable, so players with equal scores keep the order they have in the file.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    return rows;
}

std::vector<LeaderboardEntry> LocalGameServices::Scores(const std::string& leaderboardId) const {
    if (!IsSafeServiceName(leaderboardId)) return {};
    // For display an unreadable board looks like an empty one; the file is left as it is.
    return ReadBoard(leaderboardId).value_or(std::vector<LeaderboardEntry>{});
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
    // ok carries the result through to the end, and the board file is written only while it is
    // still true.
    bool ok = authenticated_ && Reachable() && IsSafeServiceName(leaderboardId);
    if (ok) {
        const fs::path path = fs::path(CloudFolder()) / kBoardsFolder / (leaderboardId + ".json");
        std::optional<std::vector<LeaderboardEntry>> board = ReadBoard(leaderboardId);
        if (!board) {
            // Kept for a look, never overwritten: the new board starts beside it.
            if (const std::optional<std::string> aside = KeepFileAside(path.string()))
                Log::Warning("Game services: the unreadable leaderboard is kept as " + *aside);
            else
                ok = false;
        }
        // If the bad file could not be moved aside, ok is already false. The rows are still built,
        // but the write is skipped and the file stays untouched.
        std::vector<LeaderboardEntry> rows = board.value_or(std::vector<LeaderboardEntry>{});
        auto mine = std::find_if(rows.begin(), rows.end(), [this](const auto& r) { return r.playerId == playerId_; });
        if (mine == rows.end()) {
            rows.push_back({playerId_, displayName_, score});
        } else {
            // A board keeps each player's best score.
            mine->score = std::max(mine->score, score);
            // The name is refreshed even when the score is not: a stored 120 and a reported 90
            // leave 120 under the current name.
            mine->displayName = displayName_;
        }
        // Sorted again because a row was added or raised, and the loop below cuts by position. A
        // new row that ties goes below the earlier ones.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
        json list = json::array();
        // Rows past kBoardKeptRows are dropped, except the player's own, so a low-ranked player's
        // best score survives the trim.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (i < kBoardKeptRows || rows[i].playerId == playerId_)
                list.push_back(
                    {{"playerId", rows[i].playerId}, {"displayName", rows[i].displayName}, {"score", rows[i].score}});
        if (ok) ok = WriteFileAtomic(path, json{{"scores", list}}.dump());
    }
    // A report without a callback is allowed; its result is then seen only in the log.
    if (done) Post([done = std::move(done), ok] { done(ok); });
}

void LocalGameServices::ShowLeaderboardUI(const std::string& leaderboardId) {
    // One board is shown at a time, so the previous screen goes before its handle is overwritten.
    if (Node* old = board_.Get()) old->Destroy();
    const std::vector<LeaderboardEntry> rows = Reachable() ? Scores(leaderboardId) : std::vector<LeaderboardEntry>{};
    // The rows are sorted from the highest score, so the position plus one is the rank: index 0 is
    // rank 1.
    const auto mine = std::find_if(rows.begin(), rows.end(), [this](const auto& r) { return r.playerId == playerId_; });
    std::string summary;
    if (!Reachable())
        summary = "The leaderboard cannot be reached right now.";
    else if (mine == rows.end())
        summary = rows.empty() ? "No scores yet." : "You are not on this board yet.";
    else
        summary = "Your rank: " + std::to_string(mine - rows.begin() + 1) + " of " + std::to_string(rows.size());

    // The top rows, and the user's own row in the last place when it is further down.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < rows.size() && shown.size() < kBoardRows; ++i) shown.push_back(i);
    // An index at or past kBoardRows means that the loop filled shown, so there is a last entry to
    // replace.
    if (mine != rows.end() && std::size_t(mine - rows.begin()) >= kBoardRows)
        shown.back() = std::size_t(mine - rows.begin());
    std::vector<GameServicesScreens::BoardRow> board;
    // The rank comes from the index in the full board, not from the place on screen: a player at
    // index 41 put in the last place still shows rank 42.
    for (std::size_t i : shown)
        board.push_back({i + 1, rows[i].displayName, rows[i].score, rows[i].playerId == playerId_,
                         rows[i].playerId == playerId_ ? playerPicture_ : std::string()});
    // The close action looks the screen up through board_ when it runs, and does nothing if that
    // gives null.
    Node& screen = screens_.ShowLeaderboard(summary, board, [this] {
        if (Node* b = board_.Get()) b->Destroy();
    });
    board_ = &screen;
}

// --- saved games

std::optional<SavedGameMetadata> LocalGameServices::ReadMeta(const std::string& jsonPath,
                                                             const std::string& name) const {
    SavedGameMetadata m;
    m.name = name;
    const std::optional<json> j = ReadJsonFile(jsonPath);
    if (!j) return m;  // bytes without readable metadata: nothing played yet
    // A negative time counts as 0, so damaged metadata cannot rank below a game never played.
    m.totalTimePlayedMillis = std::max<int64_t>(0, IntMember(*j, "playedTimeMillis"));
    m.description = TextMember(*j, "description");
    m.lastModifiedMillis = IntMember(*j, "lastModifiedMillis");
    return m;
}

void LocalGameServices::OpenWithAutomaticConflictResolution(
    const std::string& name, DataSource, ConflictResolutionStrategy strategy,
    std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done) {
    // Moves done into the queued answer, so it can be used once; each call below returns straight
    // after it.
    const auto fail = [&](SavedGameRequestStatus status, const char* why) {
        Log::Warning(std::string("Game services: cannot open saved game: ") + why);
        Post([done = std::move(done), status] { done(status, SavedGameMetadata{}); });
    };
    if (!authenticated_) return fail(SavedGameRequestStatus::AuthenticationError, "not signed in");
    if (!Reachable()) return fail(SavedGameRequestStatus::TimeoutError, "the service cannot be reached");
    if (!IsSafeServiceName(name)) return fail(SavedGameRequestStatus::BadInputError, "the name is not a plain name");

    const fs::path saves = fs::path(CloudFolder()) / kSavesFolder;
    std::error_code ec;
    // On first use the folder does not exist, and listing it would fail.
    fs::create_directories(saves, ec);
    // The current version and any conflicting ones written elsewhere.
    struct Version {
        std::string stem;
        SavedGameMetadata meta;
    };
    std::vector<Version> versions;
    for (const auto& entry : fs::directory_iterator(saves, ec)) {
        // The bytes make a version; a .json without its .bin is not counted.
        if (entry.path().extension() != ".bin") continue;
        const std::string stem = entry.path().stem().string();
        // For "main" this takes "main" and "main~2" but not "main2".
        if (stem != name && stem.rfind(name + "~", 0) != 0) continue;
        if (auto m = ReadMeta((saves / (stem + ".json")).string(), name)) versions.push_back({stem, *m});
    }
    if (ec) return fail(SavedGameRequestStatus::InternalError, "the saves folder cannot be listed");

    SavedGameMetadata opened;
    opened.name = name;
    if (!versions.empty()) {
        // Under UseLongestPlaytime 5000 ms beats 3000 ms even when the shorter one is newer. With
        // equal times, or another strategy, the latest change wins.
        const auto better = [strategy](const Version& a, const Version& b) {
            if (strategy == ConflictResolutionStrategy::UseLongestPlaytime &&
                a.meta.totalTimePlayedMillis != b.meta.totalTimePlayedMillis)
                return a.meta.totalTimePlayedMillis > b.meta.totalTimePlayedMillis;
            return a.meta.lastModifiedMillis > b.meta.lastModifiedMillis;
        };
        // better serves as the less-than, so the smallest element is the preferred one. On a full
        // tie the first one listed stays.
        const Version& chosen = *std::min_element(versions.begin(), versions.end(), better);
        if (versions.size() > 1)
            Log::Message("Game services: " + std::to_string(versions.size()) + " versions of " + name + ", keeping " +
                         chosen.stem);
        // The winner takes over the plain name, replacing what was there, because ReadBinaryData
        // and CommitUpdate build their paths from the name alone.
        if (chosen.stem != name) {
            fs::rename(saves / (chosen.stem + ".bin"), saves / (name + ".bin"), ec);
            fs::rename(saves / (chosen.stem + ".json"), saves / (name + ".json"), ec);
        }
        opened = chosen.meta;
        for (const Version& v : versions) {
            // The plain name now belongs to the winner, so removing it here as a loser would
            // delete the version just chosen.
            if (v.stem == chosen.stem || v.stem == name) continue;
            fs::remove(saves / (v.stem + ".bin"), ec);
            fs::remove(saves / (v.stem + ".json"), ec);
        }
    }
    // With no version found, the answer is still Success, with metadata that holds only the name.
    // The open mark is what reading and committing check.
    opened.isOpen = true;
    Post([done = std::move(done), opened] { done(SavedGameRequestStatus::Success, opened); });
}

void LocalGameServices::ReadBinaryData(const SavedGameMetadata& game,
                                       std::function<void(SavedGameRequestStatus, std::vector<uint8_t>)> done) {
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    std::vector<uint8_t> bytes;
    // Bad input is reported first, then a missing sign-in, then an unreachable service, so with
    // several problems the caller hears of the first.
    if (!game.isOpen || !IsSafeServiceName(game.name)) {
        status = SavedGameRequestStatus::BadInputError;
    } else if (!authenticated_) {
        status = SavedGameRequestStatus::AuthenticationError;
    } else if (!Reachable()) {
        status = SavedGameRequestStatus::TimeoutError;
    } else {
        const fs::path file = fs::path(CloudFolder()) / kSavesFolder / (game.name + ".bin");
        std::error_code ec;
        // A saved game opened for the first time has no bytes yet.
        if (fs::exists(file, ec)) {
            // A file that cannot be read or is too large gives InternalError, so the caller can
            // tell it from a new game, which gives Success with no bytes.
            if (const std::optional<std::string> text = ReadSmallFile(file, kMaxSavedGameBytes))
                bytes.assign(text->begin(), text->end());
            else
                status = SavedGameRequestStatus::InternalError;
        }
    }
    // mutable lets the stored bytes be moved on to done instead of copied, which suits a callback
    // that runs once.
    Post([done = std::move(done), status, bytes = std::move(bytes)]() mutable { done(status, std::move(bytes)); });
}

void LocalGameServices::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                     std::vector<uint8_t> bytes,
                                     std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done) {
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    // Starts as a copy, so a request turned down below hands the caller's metadata back unchanged.
    SavedGameMetadata committed = game;
    // The size limit is the one ReadBinaryData uses, so a save too large to be read back is
    // refused before anything is written.
    if (!game.isOpen || !IsSafeServiceName(game.name) || bytes.size() > kMaxSavedGameBytes) {
        status = SavedGameRequestStatus::BadInputError;
    } else if (!authenticated_) {
        status = SavedGameRequestStatus::AuthenticationError;
    } else if (!Reachable()) {
        status = SavedGameRequestStatus::TimeoutError;
    } else {
        const fs::path saves = fs::path(CloudFolder()) / kSavesFolder;
        committed.totalTimePlayedMillis = std::max<int64_t>(0, update.playedTimeMillis);
        committed.description = update.description;
        committed.lastModifiedMillis = NowMillis();
        // The returned metadata is closed, so the game has to be opened again before that metadata
        // can be used to read or commit.
        committed.isOpen = false;
        // The keys must match those in ReadMeta, where a missing one silently reads as 0 or empty
        // text.
        const json meta{{"playedTimeMillis", committed.totalTimePlayedMillis},
                        {"description", committed.description},
                        {"lastModifiedMillis", committed.lastModifiedMillis}};
        // Bytes first: metadata that names a longer played time never sits beside older bytes.
        if (!WriteFileAtomic(saves / (game.name + ".bin"),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ||
            !WriteFileAtomic(saves / (game.name + ".json"), meta.dump(2)))
            status = SavedGameRequestStatus::InternalError;
    }
    Post([done = std::move(done), status, committed] { done(status, committed); });
}

}  // namespace spades
