/*
 * Turns hand record lines into coach verdicts while frames go on. Request parses a line and queues
 * one worker job per question; Find and Idle later go through Poll, which gathers the answers into
 * one analysis. The entry kept under the line's text ties these calls together and lets a repeated
 * request be skipped.
 */
#include "table/screens/HandCoach.h"

#include "core/Log.h"

namespace spades {
namespace {
// Hands kept analysed: a game's worth many times over, small beside the history.
constexpr std::size_t kKeptHands = 400;
}  // namespace

HandCoach::HandCoach(BackgroundWorker& worker, CoachSettings settings) : worker_(worker), settings_(settings) {}

HandCoach& HandCoach::Shared() {
    static HandCoach coach;
    return coach;
}

void HandCoach::Request(const std::string& line) {
    if (entries_.count(line)) return;
    std::string error;
    const auto parsed = ParseHandRecordLine(line, error);
    if (!parsed) {
        Log::Warning("Coach: a hand that does not read is not analysed: " + error);
        return;
    }
    // At 400 entries the first in the lines' string order is dropped, with its analysis, before
    // the new one goes in.
    if (entries_.size() >= kKeptHands) entries_.erase(entries_.begin());
    Entry& e = entries_[line];
    for (CoachQuestion& q : CoachQuestions(parsed->variant, parsed->record, 0, parsed->rules))
        e.parts.push_back(worker_.Submit([q = std::move(q), settings = settings_] { return Answer(q, settings); }));
}

void HandCoach::Poll(Entry& e) {
    if (e.done || e.failed) return;
    for (const auto& part : e.parts)
        if (!IsReady(part)) return;
    std::vector<CoachVerdict> verdicts;
    try {
        for (auto& part : e.parts) verdicts.push_back(part.get());
    } catch (const std::exception& ex) {
        // Only when the worker stopped (the game is quitting): the hand goes unmarked.
        Log::Warning(std::string("Coach: an analysis did not finish: ") + ex.what());
        // get() may already have spent some of the futures, so the flag keeps Poll from reading
        // this entry again.
        e.failed = true;
        return;
    }
    e.parts.clear();
    e.done = std::make_unique<HandAnalysis>(Collect(0, std::move(verdicts)));
}

const HandAnalysis* HandCoach::Find(const std::string& line, bool wait) {
    const auto it = entries_.find(line);
    if (it == entries_.end()) return nullptr;
    // A failed entry can hold spent futures, and waiting on one is undefined, hence the valid()
    // test.
    if (wait)
        for (const auto& part : it->second.parts)
            if (part.valid()) part.wait();
    Poll(it->second);
    return it->second.done.get();
}

bool HandCoach::Idle() {
    for (auto& [line, e] : entries_) {
        Poll(e);
        if (!e.done && !e.failed) return false;
    }
    return true;
}

}  // namespace spades
