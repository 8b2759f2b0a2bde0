#include "app/engine/FramePacing.h"

#include <algorithm>

namespace spades {

PaceDecision PaceFrame(const PaceInput& in) {
    const Micros deadline = in.frameStart + std::max<Micros>(1, in.interval);
    const Micros toDeadline = std::max<Micros>(0, deadline - in.now);
    if (in.busy) return {false, toDeadline};
    // Settled: rest until the next scheduled work, but never run frames faster than the
    // interval, and look again after kLongestRest at the latest.
    Micros wait = kLongestRest;
    if (in.nextWork) wait = std::clamp<Micros>(*in.nextWork - in.now, 0, kLongestRest);
    if (wait <= toDeadline) return {false, toDeadline};
    return {true, wait};
}

}  // namespace spades
