#pragma once
// The autopilot's steps for the lobby's everyday screens: a person closes the settings,
// the rules page, help and the rating screen when they cover the lobby; on the private
// table it presses the variant `spades --private` asked for, and closes it otherwise.
// `spades --private VARIANT:BET:MIN:MAX` opens that screen with those indexes.
#include "core/Cards.h"

namespace spades {

class GS;

struct PrivateChoice {
    Varient variant = Varient::Classic;
    int bet = 0, min = 0, max = 0;
};

void RegisterEverydayAutoplay(GS& gs);

// Once the lobby is up; false (logged) when there is no lobby or the balance opens no table.
// With the autopilot on, the choice's variant is pressed there once the screen is in.
bool OpenPrivateTableWith(const PrivateChoice& choice);

}  // namespace spades
