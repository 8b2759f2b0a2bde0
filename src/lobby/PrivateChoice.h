#pragma once
// `spades --private VARIANT:BET:MIN:MAX`: the private table opened over the lobby with those
// stake indexes.
#include <optional>

#include "core/Cards.h"
#include "rules/RuleSet.h"

namespace spades {

class GS;

struct PrivateChoice {
    Varient variant = Varient::Classic;
    int bet = 0, min = 0, max = 0;
    std::optional<RuleSet> house{};  // `--house FILE`: the house rules for this run, not stored
};

// Once the lobby is up; false (logged) when there is no lobby or the balance opens no table.
bool OpenPrivateTableWith(GS& gs, const PrivateChoice& choice);

}  // namespace spades
