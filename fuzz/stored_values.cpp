// The stored-value loader: GS's start over a store holding anything. The input is one
// value per line, "<kind><key>=<value>" with kind i (whole number), f (float) or s (text);
// lines that do not parse as their kind are skipped. The contract: the start never fails,
// no stored value is lost (each is still under its key or kept under a side key), and a
// save followed by a second start loads the same profile again.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "app/engine/Engine.h"
#include "core/Log.h"
#include "player/GS.h"
#include "player/StoredValues.h"
#include "support/TestPlatform.h"

namespace {

using spades::PrefValue;

// Names the broken contract before the fuzzer records the input.
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "stored_values: contract broken: %s\n", what);
    std::abort();
}

std::map<std::string, PrefValue, std::less<>> Decode(std::string_view input) {
    std::map<std::string, PrefValue, std::less<>> values;
    while (!input.empty()) {
        const size_t nl = input.find('\n');
        std::string_view line = input.substr(0, nl);
        input = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
        const size_t eq = line.find('=');
        if (line.size() < 2 || eq == std::string_view::npos || eq < 2) continue;
        const std::string key(line.substr(1, eq - 1));
        const std::string_view text = line.substr(eq + 1);
        if (line[0] == 'i') {
            int32_t v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec == std::errc() && end == text.data() + text.size()) values[key] = v;
        } else if (line[0] == 'f') {
            float v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec == std::errc() && end == text.data() + text.size()) values[key] = v;
        } else if (line[0] == 's') {
            std::string s(text);
            // "\n" in a value stands for a newline, so texts can span lines.
            for (size_t at = s.find("\\n"); at != std::string::npos; at = s.find("\\n", at + 1)) s.replace(at, 2, "\n");
            values[key] = std::move(s);
        }
    }
    return values;
}

bool KeptSomewhere(const spades::MemoryPrefsStore& prefs, const std::string& key, const PrefValue& value) {
    const std::optional<PrefValue> now = prefs.GetValue(key);
    if (now && *now == value) return true;
    const std::string side = key + spades::stored::kSideSuffix;
    for (const auto& [k, v] : prefs.map().Values())
        if (k.compare(0, side.size(), side) == 0 && v == value) return true;
    return false;
}

// NaN never equals itself; such a value is kept but cannot be compared.
bool Comparable(const PrefValue& v) {
    const auto* f = std::get_if<float>(&v);
    return !f || *f == *f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (spades::Log::SetQuiet(true), true);
    (void)quiet;
    const auto values = Decode(std::string_view(reinterpret_cast<const char*>(data), size));

    // One engine and platform for the whole run (a fresh platform's temporary folder costs
    // more than the start itself); each input gets an empty store and fresh fakes.
    static spades::Engine engine;
    static spades::TestPlatform tp{engine};
    tp.prefs = spades::MemoryPrefsStore();
    tp.images = spades::FakeImageFiles();
    tp.analytics.events.clear();
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<int32_t>(&value))
            tp.prefs.SetInt(key, *i);
        else if (const auto* f = std::get_if<float>(&value))
            tp.prefs.SetFloat(key, *f);
        else
            tp.prefs.SetString(key, std::get<std::string>(value));
    }
    spades::PlayersData first;
    int32_t level = 0;
    int64_t levelChips = 0;
    {
        spades::GS gs(engine, tp.platform());
        gs.Start();
        for (const auto& [key, value] : values) {
            // The start itself rewrites these two (first-launch marker, moved old profile).
            if (key == spades::PrefKey::kIsNew || key == spades::PrefKey::kMyProfile || !Comparable(value)) continue;
            Require(KeptSomewhere(tp.prefs, key, value), key.c_str());
        }
        gs.SaveData();
        first = gs.myProfile;
        level = gs.currentLevel;
        levelChips = gs.CurrentLevelChips;
    }
    spades::GS again(engine, tp.platform());
    again.Start();
    Require(again.myProfile.myInfo == first.myInfo, "the player record loads again as saved");
    Require(again.myProfile.statistics == first.statistics, "the statistics load again as saved");
    Require(again.currentLevel == level, "the level loads again as saved");
    Require(again.CurrentLevelChips == levelChips, "the level progress loads again as saved");
    engine.Step(0);  // the frame's end removes what the two starts left in the node tree
    return 0;
}
