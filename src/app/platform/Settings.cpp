/*
 * Works out where the shipped assets lie and builds one flat JSON object of settings from layers,
 * later ones replacing earlier keys. The constructor fills in the built-in values, LoadFile and
 * LoadText put a file's keys over them, and ApplyOverride puts single command-line values on top,
 * held to the type already there. LoadLayers runs these in order and finds its first file through
 * AssetPath, so SetAssetDir has to be called before it. The typed getters check the type at each
 * read, because file layers are not checked against the built-in types. SetAndKeep changes the
 * live values and the user's file together.
 */
#include "app/platform/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "app/platform/Folders.h"
#include "core/Log.h"
#include "core/Version.h"

#ifndef SPADES_ASSET_DIR
// A relative path, so without a definition from the build the last fallback of AssetDir depends on
// the working directory.
#define SPADES_ASSET_DIR "assets"
#endif

namespace spades {
namespace {

namespace fs = std::filesystem;

// The one string that SetAssetDir writes and AssetDir reads. As a function-local static it is
// built on first use, so static initialisers elsewhere can call either.
std::string& AssetOverride() {
    static std::string dir;
    return dir;
}

// With the program at /usr/bin/spades the candidate is /usr/bin/../share/spades/assets, returned
// as /usr/share/spades/assets. A failed link read or an absent folder gives an empty string, which
// AssetDir takes as a sign to go on to its next choice. The error_code overloads keep both cases
// from throwing.
std::string ExeRelativeAssets() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path candidate = exe.parent_path() / ".." / "share" / "spades" / "assets";
    if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    return {};
}

const char* TypeName(const nlohmann::json& v) { return v.type_name(); }

}  // namespace

std::string AssetDir() {
    if (!AssetOverride().empty()) return AssetOverride();
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("SPADES_ASSET_DIR"); env && *env) return env;
    // Looked up once and kept for the run, while the override and the environment are consulted
    // again at each call.
    static const std::string installed = ExeRelativeAssets();
    if (!installed.empty()) return installed;
    return SPADES_ASSET_DIR;
}

// An empty string removes the override, and AssetDir goes back to its other choices.
void SetAssetDir(std::string dir) { AssetOverride() = std::move(dir); }

std::string AssetPath(std::string_view name) {
    std::string dir = AssetDir();
    // The slash is added only where it is lacking, so "assets" and "assets/" both give
    // "assets/settings.json".
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + std::string(name);
}

// The JSON type given to each value here matters as much as the value: ApplyOverride refuses a
// value of another type unless a file layer has changed the type first.
Settings::Settings() {
    // Kept in step with assets/settings.json so a missing file still gives a working game.
    // The version is the build's own and is not in the file, so the two cannot disagree.
    values_ = nlohmann::json::object();
    values_[SettingKey::kVersion] = kVersionText;
    values_[SettingKey::kApplicationIdentifier] = "com.cardhaven.spades";
    values_[SettingKey::kInitialChip] = 50000;
    values_[SettingKey::kSupportMail] = "support@cardhaven.example";
    values_[SettingKey::kNetworkReachability] = "auto";
    values_[SettingKey::kUsageTrackingUrl] = "";
    values_[SettingKey::kMoreGamesUrl] = "";
    values_[SettingKey::kMoreGamesKeyword] = "spades";
    values_[SettingKey::kMoreGamesToken] = "c8f2a61d94e07b35f1a9d2c6e4b80f37";
    values_[SettingKey::kMoreGamesClickUrl] = "";
    values_[SettingKey::kDeveloperPageUrl] = "https://play.google.com/store/apps/dev?id=cardhaven";
    values_[SettingKey::kStorePageUrl] = "https://play.google.com/store/apps/details?id=";
    values_[SettingKey::kPushServiceId] = "";
    values_[SettingKey::kSignUpMethod] = "card_game";
    values_[SettingKey::kLatestVersion] = "";
    values_[SettingKey::kWebPagesHost] = "";
    values_[SettingKey::kShareText] = "Play Spades with me: six ways to play against clever robots. ";
    values_[SettingKey::kLeaderboardId] = "chips";
    values_[SettingKey::kTestMode] = false;
    values_[SettingKey::kRobots] = "standard";
    // The rewarded-video layer (services/AdsManager.h, services/AdNetworkSim.h).
    values_["adsTestMode"] = false;
    values_["adPriority"] = "primary";
    values_["adConsent"] = "notRequired";
    for (const char* network : {"adPrimary", "adSecondary"}) {
        // Builds keys such as adPrimaryEnabled and adSecondaryFill, so both networks start with
        // the same three switches.
        const std::string p(network);
        values_[p + "Enabled"] = true;
        values_[p + "Fill"] = 1.0;
        values_[p + "Failure"] = "none";
    }
    values_["adPrimaryLoadSeconds"] = 1.5;
    values_["adPrimaryRewardUnit"] = "spades-rewarded";
    values_["adSecondaryLoadSeconds"] = 2.0;
    values_["adSecondaryGameId"] = "spades-desktop";
    values_["adSecondaryPlacement"] = "Rewarded_Desktop";
    values_["adVideoSeconds"] = 5;
    values_["dailyWheelTest"] = false;     // offer the daily wheel at every launch
    values_["autoplayVideos"] = false;     // the autopilot also watches free-chips videos
    values_["autoplayBuyAvatar"] = false;  // the autopilot buys the first avatar sold for chips
    values_[SettingKey::kCloudFolder] = "";
    values_[SettingKey::kGameServicesInstalled] = true;
    values_[SettingKey::kGameServicesReachable] = true;
    values_[SettingKey::kGameServicesCancelSignIn] = false;
    values_[SettingKey::kGameServicesPlayerName] = "";
    values_[SettingKey::kSaveGameName] = "SpadeTarvelin";
    values_[SettingKey::kAnimationSpeed] = "normal";
    values_[SettingKey::kDeckStyle] = "standard";
    values_[SettingKey::kLargeIndex] = false;
    values_[SettingKey::kShowBags] = false;
}

namespace {

// How deep brackets nest, counted outside strings; stops counting past `cap`.
int NestingDepth(std::string_view text, int cap) {
    // The text [{"a":"]"}] gives 2, since the bracket inside the string is not counted. Closers
    // without an opener can take depth below zero, but such text is not JSON and the parser
    // rejects it.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Returns cap + 1 at the first bracket too many, which is all the callers compare
            // against.
            if (deepest > cap) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool Settings::LoadFile(const std::string& path, bool optional) {
    std::string problem;
    bool missing = false;
    const std::optional<std::string> text = ReadSmallFile(path, kMaxFileBytes, problem, missing);
    if (!text) {
        // Being optional silences only a missing file; one that exists but cannot be read is still
        // logged below.
        if (missing && optional) return false;
        if (missing)
            Log::Warning("Settings file " + path + " is missing; using the built-in settings");
        else
            Log::Warning("Settings file " + path + " cannot be read (" + problem + "); ignoring it");
        return false;
    }
    return LoadText(*text, "Settings file " + path);
}

std::optional<nlohmann::json> Settings::ParseLayer(std::string_view text, const std::string& origin) {
    // Counted before parsing: a file nested thousands deep would overflow the stack of
    // whatever walks the parsed value (writing it back, destroying it).
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        Log::Warning(origin + " nests deeper than " + std::to_string(kMaxDepth) + " levels; ignoring it");
        return std::nullopt;
    }
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // Text such as [1,2] is valid JSON but has no keys to layer, so it is refused too.
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Warning(origin + " is not a JSON object; ignoring it");
        return std::nullopt;
    }
    return parsed;
}

bool Settings::LoadText(std::string_view text, const std::string& origin) {
    std::optional<nlohmann::json> parsed = ParseLayer(text, origin);
    if (!parsed) return false;
    // Reached only after the whole text has parsed, so a garbled layer changes nothing.
    // Replacement is by top-level key: an object stored under a key is swapped whole, not merged.
    for (auto& [key, value] : parsed->items()) values_[key] = std::move(value);
    // Says where the shipped files were found, which differs between a build tree and an install.
    Log::Message(origin + " read");
    return true;
}

bool Settings::ApplyOverride(std::string_view line) {
    // Splits at the first '=', so a value may hold more of them, as a URL ending in "?id=" does.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        Log::Warning("Setting override \"" + std::string(line) + "\" is not key=value; ignoring it");
        return false;
    }
    const std::string key(line.substr(0, eq));
    const std::string text(line.substr(eq + 1));
    const nlohmann::json* current = Find(key);
    // Handled before any parsing, so latestVersion=2 stays the text "2" and does not become a
    // number.
    if (current && current->is_string()) {
        values_[key] = text;
        return true;
    }
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        Log::Warning("Setting override " + key + " nests deeper than " + std::to_string(kMaxDepth) +
                     " levels; ignoring it");
        return false;
    }
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        // A known setting that is not text cannot take unparsable text: testMode=yes is refused.
        // Under a new or null key the same word is stored as text.
        if (current && !current->is_null()) {
            Log::Warning("Setting override " + key + " should be " + TypeName(*current) + "; ignoring it");
            return false;
        }
        values_[key] = text;
        return true;
    }
    // The library gives signed, unsigned and floating numbers separate types. The built-in 50000
    // is signed and a parsed 200 is unsigned, so without the number exception INITIALCHIP=200
    // would be refused. It also lets 2.5 through, which GetInt then answers with its default.
    if (current && !current->is_null() && current->type() != parsed.type() &&
        !(current->is_number() && parsed.is_number())) {
        Log::Warning("Setting override " + key + " should be " + TypeName(*current) + "; ignoring it");
        return false;
    }
    values_[key] = std::move(parsed);
    return true;
}

void Settings::ApplyOverrides(const std::vector<std::string>& lines) {
    // A refused line does not stop the rest, and the last line naming a key wins.
    for (const auto& line : lines) ApplyOverride(line);
}

// The pointer leads into values_, so use it before that key is written again. A key holding null
// is found, which makes Has true for it while the typed getters warn and give the default.
const nlohmann::json* Settings::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

bool Settings::Has(std::string_view key) const { return Find(key) != nullptr; }

void Settings::Set(std::string_view key, nlohmann::json value) { values_[std::string(key)] = std::move(value); }

// An absent key gives the default silently; only a value of the wrong type is logged, and that
// happens at each read.
std::string Settings::GetString(std::string_view key, std::string_view def) const {
    const nlohmann::json* v = Find(key);
    if (!v) return std::string(def);
    if (v->is_string()) return v->get<std::string>();
    Log::Warning("Setting " + std::string(key) + " is not text; using its default");
    return std::string(def);
}

int64_t Settings::GetInt(std::string_view key, int64_t def) const {
    const nlohmann::json* v = Find(key);
    if (!v) return def;
    // A value written as 50000.0 is floating and gives the default; nothing is rounded.
    if (v->is_number_integer()) return v->get<int64_t>();
    Log::Warning("Setting " + std::string(key) + " is not a whole number; using its default");
    return def;
}

double Settings::GetDouble(std::string_view key, double def) const {
    const nlohmann::json* v = Find(key);
    if (!v) return def;
    // Whole numbers are accepted here, so a file may say 2 where the built-in value is 2.0.
    if (v->is_number()) return v->get<double>();
    Log::Warning("Setting " + std::string(key) + " is not a number; using its default");
    return def;
}

bool Settings::GetBool(std::string_view key, bool def) const {
    const nlohmann::json* v = Find(key);
    if (!v) return def;
    // The numbers 0 and 1 do not count as booleans.
    if (v->is_boolean()) return v->get<bool>();
    Log::Warning("Setting " + std::string(key) + " is not true or false; using its default");
    return def;
}

bool Settings::SetAndKeep(const std::string& userFile, std::string_view key, nlohmann::json value) {
    // Comes first and takes a copy: the choice holds for this run even if the file steps below
    // fail, and the value is still needed for the file.
    Set(key, value);
    // The file is rebuilt from its own contents, not from values_, so built-in values, asset
    // settings and command-line overrides do not leak into it. It stays an empty object when the
    // file is missing or was put aside.
    nlohmann::json file = nlohmann::json::object();
    std::string problem;
    bool missing = false;
    // The same reader and guards as at loading: a FIFO or a huge file there must not hang or
    // fill memory, and one nested too deep is never parsed.
    if (const std::optional<std::string> text = ReadSmallFile(userFile, kMaxFileBytes, problem, missing)) {
        if (std::optional<nlohmann::json> parsed = ParseLayer(*text, "Settings file " + userFile)) {
            file = std::move(*parsed);
        } else if (const std::optional<std::string> aside = KeepFileAside(userFile)) {
            // The file was not read at launch either; it is kept for a look and the choice
            // starts a new one.
            Log::Warning("Settings file " + userFile + " kept as " + *aside + "; a new one holds the choice of " +
                         std::string(key));
        } else {
            Log::Warning("The choice of " + std::string(key) + " holds for this run only");
            // Leaving here keeps the write below from replacing a file that could not be put
            // aside.
            return false;
        }
    } else if (!missing) {
        Log::Warning("Settings file " + userFile + " cannot be read (" + problem + "); the choice of " +
                     std::string(key) + " holds for this run only");
        return false;
    }
    // Only this key changes; the others the user's file held are written back with it.
    file[std::string(key)] = std::move(value);
    if (!WriteFileAtomically(userFile, file.dump(2) + "\n", false)) {
        Log::Warning("The choice of " + std::string(key) + " holds for this run only");
        return false;
    }
    return true;
}

Settings Settings::LoadLayers(const std::string& dataFolder, const std::vector<std::string>& overrides) {
    Settings settings;
    settings.LoadFile(AssetPath("settings.json"), false);
    // Without a data folder there is no user layer, and the overrides go straight onto the asset
    // settings.
    if (!dataFolder.empty()) {
        std::string user = dataFolder;
        if (user.back() != '/') user += '/';
        settings.LoadFile(user + "settings.json", true);
    }
    settings.ApplyOverrides(overrides);
    return settings;
}

}  // namespace spades
