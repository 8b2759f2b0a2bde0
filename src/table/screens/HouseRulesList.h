#pragma once
// The list of the house rules a private table is played by, opened from the badge by the
// variant's name: one line per rule that differs from the variant's own, and OK.
#include "app/engine/Node.h"

namespace spades {

struct TableScene;

// Opens the list over the table (on the popup stack: the back key closes it too). Returns
// its root, which destroys itself when closed.
Node& OpenHouseRulesList(TableScene& scene);

}  // namespace spades
