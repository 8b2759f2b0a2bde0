// spades-sim analyse: the coach's verdicts on one seat of every hand of a record file.
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/Helpers.h"
#include "rules/CardSet.h"
#include "rules/Coach.h"
#include "sim/Commands.h"

namespace spades::sim {
namespace {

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

std::optional<AnalyseOptions> ParseAnalyseOptions(std::span<const std::string_view> args, std::string& error) {
    AnalyseOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const auto value = [&](int lo, int hi) -> std::optional<int> {
            if (i + 1 >= args.size()) {
                error = std::string(a) + " needs a value";
                return std::nullopt;
            }
            const std::string text(args[++i]);
            char* end = nullptr;
            const long v = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || v < lo || v > hi) {
                error =
                    std::string(a) + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
                return std::nullopt;
            }
            return int(v);
        };
        if (a == "--seat") {
            const auto v = value(0, kSeatCount - 1);
            if (!v) return std::nullopt;
            o.seat = *v;
        } else if (a == "--samples") {
            const auto v = value(1, 1000);
            if (!v) return std::nullopt;
            o.samples = *v;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + QuotedForMessage(a);
            return std::nullopt;
        } else if (o.recordPath.empty()) {
            o.recordPath = std::string(a);
        } else {
            error = "give one RECORD file";
            return std::nullopt;
        }
    }
    if (o.recordPath.empty()) {
        error = "give the RECORD file (lines written by --record)";
        return std::nullopt;
    }
    return o;
}

int RunAnalyse(const AnalyseOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream file(options.recordPath);
    if (!file) {
        err << "spades-sim analyse: cannot open " << QuotedForMessage(options.recordPath) << "\n";
        return kExitBadInput;
    }
    CoachSettings settings;
    settings.samples = options.samples;
    settings.bidSamples = options.samples * 10;
    std::string line;
    int lineNumber = 0, bad = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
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
