#pragma once
// `spades --private VARIANT:BET:MIN:MAX`: the private table opened over the lobby with those
// stake indexes.
#include "core/Cards.h"

namespace spades {

struct PrivateChoice {
    Varient variant = Varient::Classic;
    int bet = 0, min = 0, max = 0;
};

// Once the lobby is up; false (logged) when there is no lobby or the balance opens no table.
bool OpenPrivateTableWith(const PrivateChoice& choice);

}  // namespace spades
