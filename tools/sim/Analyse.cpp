// spades-sim analyse: the coach's verdicts on one seat of every hand of a record file.
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/CommandLine.h"
#include "core/Helpers.h"
#include "rules/CardSet.h"
#include "rules/Coach.h"
#include "sim/Commands.h"

namespace spades::sim {
namespace {

// Serves bids and cards alike: `card` picks the key names and decides whether a choice is written
// as a card name or as the plain number. "trick" appears for cards only, and "better" and "note"
// only on a marked verdict, so a reader must not count on finding them.
nlohmann::ordered_json VerdictJson(const CoachVerdict& v, bool card) {
    nlohmann::ordered_json j;
    const auto name = [&](int choice) -> nlohmann::ordered_json {
        if (card) return CardName(Card(choice));
        return choice;
    };
    if (card) j["trick"] = v.trick;
    j[card ? "card" : "bid"] = name(v.chosen);
    nlohmann::ordered_json options = nlohmann::ordered_json::array();
    for (const ChoiceValue& o : v.options) {
        nlohmann::ordered_json e;
        e[card ? "card" : "bid"] = name(o.choice);
        // Two decimals: the means of a few dozen deals say no more.
        e["tricks"] = std::round(o.tricks * 100) / 100;
        // Rounding goes through whole hundredths: 2.346 becomes 234.6, then 235, then 2.35.
        e["points"] = std::round(o.points * 100) / 100;
        options.push_back(std::move(e));
    }
    j["legal"] = std::move(options);
    j["marked"] = v.marked;
    if (v.marked) {
        j["better"] = name(v.better);
        j["note"] = CoachNote(v);
    }
    return j;
}

}  // namespace

// On any refusal the result is empty and `error` says why; the caller gets no half-filled options.
std::optional<AnalyseOptions> ParseAnalyseOptions(std::span<const std::string_view> args, std::string& error) {
    AnalyseOptions o;
    // The record file first, then the options.
    if (args.empty() || args[0].empty() || args[0][0] == '-') {
        error = "give the RECORD file (lines written by --record) first";
        return std::nullopt;
    }
    o.recordPath = std::string(args[0]);
    // strtol alone is too lenient, so the whole text must be used up: "12x" stops at the x and is
    // refused. Empty text needs its own test, as it would otherwise read as 0. A number too big
    // for long comes back as the largest or smallest long and fails the range test. `out` is
    // written only on success.
    const auto whole = [](const std::string& v, int lo, int hi, int& out) {
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0' || n < lo || n > hi) return false;
        out = int(n);
        return true;
    };
    CommandLine line;
    line.Value("--seat", [&](const std::string& v) -> std::string {
        return whole(v, 0, kSeatCount - 1, o.seat) ? "" : "--seat needs a seat from 0 to 3, not " + QuotedForMessage(v);
    });
    line.Value("--samples", [&](const std::string& v) -> std::string {
        return whole(v, 1, 1000, o.samples)
                   ? ""
                   : "--samples needs a whole number from 1 to 1000, not " + QuotedForMessage(v);
    });
    // The record path is already taken, so parsing starts at the second argument; the check for
    // empty `args` above makes the + 1 valid.
    if (!line.Parse(std::vector<std::string>(args.begin() + 1, args.end()), error)) return std::nullopt;
    return o;
}

// Writes one JSON line for each hand that parses. A bad line still makes the final exit code
// kExitBadInput, even though the other hands were written.
int RunAnalyse(const AnalyseOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream file(options.recordPath);
    if (!file) {
        err << "spades-sim analyse: cannot open " << QuotedForMessage(options.recordPath) << "\n";
        return kExitBadInput;
    }
    CoachSettings settings;
    settings.samples = options.samples;
    // Bids get ten times the samples of a card: --samples 20 gives 200 for the bid.
    settings.bidSamples = options.samples * 10;
    std::string line;
    int lineNumber = 0, bad = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        // Blank lines, and the lone \r of a blank line with Windows line ends, are passed over but
        // already counted, so the numbers in messages match the file.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string error;
        const auto parsed = ParseHandRecordLine(line, error);
        if (!parsed) {
            // One bad line costs its hand, not the file's other hands.
            err << "spades-sim analyse: line " << lineNumber << " is not a hand record: " << error << "\n";
            ++bad;
            continue;
        }
        const HandAnalysis a = AnalyseHand(parsed->variant, parsed->record, options.seat, settings, parsed->rules);
        nlohmann::ordered_json j;
        j["game"] = parsed->game;
        j["hand"] = parsed->hand;
        j["variant"] = std::string(VariantName(parsed->variant));
        j["seat"] = options.seat;
        // Without a bid verdict the default value writes "bid": null, so the key is there on every
        // line.
        j["bid"] = a.bid ? VerdictJson(*a.bid, false) : nlohmann::ordered_json();
        nlohmann::ordered_json cards = nlohmann::ordered_json::array();
        for (const CoachVerdict& v : a.cards) cards.push_back(VerdictJson(v, true));
        j["cards"] = std::move(cards);
        j["marked"] = a.MarkedCount();
        out << j.dump() << '\n';
    }
    return bad ? kExitBadInput : kExitOk;
}

}  // namespace spades::sim
