/*
 * Adds each service to the persistent scene unless it is already there, then fills GS's hooks. A
 * repeated call adds no second manager and only assigns the hooks again.
 */
#include "services/Services.h"

#include "app/engine/Engine.h"
#include "player/GS.h"
#include "services/AnalyticsManager.h"
#include "services/InAppReviewManager.h"

namespace spades {

void LaunchServices(GS& gs) {
    Scene& persistent = gs.engine.Scenes().Persistent();
    // Start is called by hand here so the readiness check runs at once.
    if (!persistent.Find<AnalyticsManager>()) persistent.Add<AnalyticsManager>(gs).Start();
    if (!persistent.Find<InAppReviewManager>()) persistent.Add<InAppReviewManager>(gs);
    if (!persistent.Find<InAppUpdateManager>()) persistent.Add<InAppUpdateManager>(gs);
    gs.onUsageReport = [&gs](const std::vector<std::string>& counters) { gs.submitTrackingQuery(counters); };
    gs.onPrepareReview = [&gs] { gs.node().StartRoutine(gs.loadReview()); };
    gs.onRequestMoreGames = [&gs] { gs.moreGameURL(); };
}

}  // namespace spades
