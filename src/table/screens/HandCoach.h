#pragma once
// The coach beside the frame loop: a scored hand's record line is analysed for the user's
// seat on the expert's worker, one decision a job so an expert's own search never waits
// long behind it, and its verdicts are read when they are in. Review opens at once and
// shows the marks as soon as they come.
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/BackgroundWorker.h"
#include "rules/Coach.h"

namespace spades {

class HandCoach {
public:
    explicit HandCoach(BackgroundWorker& worker = BackgroundWorker::Shared(), CoachSettings settings = {});

    // Starts the analysis of the hand in `line` for seat 0; nothing when it is known or
    // under way, or the line is not a hand record (logged).
    void Request(const std::string& line);
    // The whole analysis once every decision is in; nullptr before. With `wait`, waits for
    // the worker first (a loop on virtual time, where a frame waits for work beside it).
    const HandAnalysis* Find(const std::string& line, bool wait = false);
    // Every hand asked for is in.
    bool Idle();

    // The game's coach, for every table and review of the run.
    static HandCoach& Shared();

private:
    struct Entry {
        std::vector<std::future<CoachVerdict>> parts;
        std::unique_ptr<HandAnalysis> done;
        bool failed = false;
    };
    void Poll(Entry& e);

    BackgroundWorker& worker_;
    CoachSettings settings_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace spades
