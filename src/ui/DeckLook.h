#pragma once
// How card faces are drawn: the deckStyle and largeIndex settings. Every card face a
// screen shows takes its sprite key from CardSprite, so the look is chosen in one place;
// the renderer reads the look back from the key ("card/K-14", "card/K-14/4",
// "card/K-14/L", "card/K-14/4L").
#include <optional>
#include <string>
#include <string_view>

namespace spades {

class Node;
class Settings;

namespace kit {

struct DeckLook {
    bool fourColour = false;  // diamonds blue and clubs green, not both in the red/black pair
    bool largeIndex = false;  // a bigger rank and suit in both corners, for small screens
    bool operator==(const DeckLook&) const = default;
};

// "standard", "fourColour"; nothing for anything else.
std::optional<bool> FourColourFromName(std::string_view name);
// The deckStyle and largeIndex settings; a value it cannot read is the standard look,
// with a log line. No settings: the standard look.
DeckLook DeckLookFromSettings(const Settings* settings);

// The look new card faces are drawn with; the game sets it when it starts.
void SetDeckLook(DeckLook look);
DeckLook CurrentDeckLook();

// The sprite key of a card face in the current look, from the card's name ("K-14").
std::string CardSprite(std::string_view cardName);
// The card name in a card face's key of any look ("card/K-14/4L" -> "K-14"); nothing for
// any other key (the back, the highlight, a panel).
std::optional<std::string> CardNameOfSprite(std::string_view sprite);
// A sprite key as the current look draws it: a card face's key of any look becomes the
// current look's, any other key stays as it is.
std::string WithDeckLook(std::string_view sprite);
// Gives every card face under root the current look; returns how many it changed.
int RestyleCards(Node& root);

// The one call for a settings screen whose deck rows changed: reads the look from the
// settings and redraws the faces already on screen under root with it.
void ApplyDeckLook(const Settings* settings, Node& root);

}  // namespace kit
}  // namespace spades
