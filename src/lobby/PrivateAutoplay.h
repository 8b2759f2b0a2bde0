#pragma once
// `spades --private VARIANT:BET:MIN:MAX`: the private table opened over the lobby with
// those indexes; with the autopilot on, it presses the variant's button there.
#include "core/Cards.h"

namespace spades {

class GS;

struct PrivateChoice {
    Varient variant = Varient::Classic;
    int bet = 0, min = 0, max = 0;
};

// Once the lobby is up; false (logged) when there is no lobby or the balance opens no table.
bool OpenPrivateTableWith(GS& gs, const PrivateChoice& choice);

}  // namespace spades
