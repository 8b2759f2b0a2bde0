/*
 * Encodes the chosen card style as a tail on sprite keys. CardSprite builds a key for the current
 * look and CardNameOfSprite recovers the card from a key of any look, so WithDeckLook can move a
 * key from one look to another. ApplyDeckLook stores the look before it walks the tree, because
 * the new keys are built from that shared value.
 */
#include "ui/DeckLook.h"

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/platform/Settings.h"
#include "core/Log.h"

namespace spades::kit {

namespace {

DeckLook current;

constexpr std::string_view kCardPrefix = "card/";

// The key's tail for a look; the standard look has none, so today's keys stay as they are.
std::string_view LookSuffix(DeckLook look) {
    // Both flags are tested first, or a deck with both would stop at "/4".
    if (look.fourColour && look.largeIndex) return "/4L";
    if (look.fourColour) return "/4";
    if (look.largeIndex) return "/L";
    return {};
}

// Accepts one of four letters, a dash and a number from 2 to 14 without a leading zero: "S-14"
// passes, while "S-1", "S-15" and "S-07" fail.
bool IsCardName(std::string_view name) {
    if (name.size() < 3 || name[1] != '-') return false;
    if (std::string_view("LSFK").find(name[0]) == std::string_view::npos) return false;
    int value = 0;
    for (char ch : name.substr(2)) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
        // Leaving inside the loop also keeps a long run of digits from overflowing the int.
        if (value > 14) return false;
    }
    return value >= 2 && !(name.size() > 3 && name[2] == '0');
}

}  // namespace

std::optional<bool> FourColourFromName(std::string_view name) {
    if (name == "standard") return false;
    if (name == "fourColour") return true;
    return std::nullopt;
}

DeckLook DeckLookFromSettings(const Settings* settings) {
    DeckLook look;
    if (!settings) return look;
    const std::string style = settings->GetString(SettingKey::kDeckStyle, "standard");
    if (std::optional<bool> four = FourColourFromName(style))
        look.fourColour = *four;
    else
        Log::Warning("deckStyle \"" + style + "\" is not standard or fourColour; the cards are drawn standard");
    look.largeIndex = settings->GetBool(SettingKey::kLargeIndex, false);
    return look;
}

void SetDeckLook(DeckLook look) { current = look; }
DeckLook CurrentDeckLook() { return current; }

std::string CardSprite(std::string_view cardName) {
    std::string key(kCardPrefix);
    key += cardName;
    key += LookSuffix(current);
    return key;
}

// "card/S-14/4L" and "card/S-14" both give "S-14"; an unknown tail gives nothing. Without a slash,
// find returns npos and substr takes the whole rest.
std::optional<std::string> CardNameOfSprite(std::string_view sprite) {
    if (sprite.substr(0, kCardPrefix.size()) != kCardPrefix) return std::nullopt;
    std::string_view rest = sprite.substr(kCardPrefix.size());
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    if (!IsCardName(name)) return std::nullopt;
    if (slash != std::string_view::npos) {
        const std::string_view suffix = rest.substr(slash);
        if (suffix != "/4" && suffix != "/L" && suffix != "/4L") return std::nullopt;
    }
    return std::string(name);
}

// Keys that are not cards pass through unchanged, so this can be applied to any image.
std::string WithDeckLook(std::string_view sprite) {
    if (std::optional<std::string> name = CardNameOfSprite(sprite)) return CardSprite(*name);
    return std::string(sprite);
}

// Visits the root and then its children recursively, returning how many keys changed. A second run
// under the same look returns 0.
int RestyleCards(Node& root) {
    int changed = 0;
    if (auto* image = dynamic_cast<Image*>(&root)) {
        std::string key = WithDeckLook(image->sprite);
        if (key != image->sprite) {
            image->sprite = std::move(key);
            ++changed;
        }
    }
    for (const auto& child : root.Children()) changed += RestyleCards(*child);
    return changed;
}

void ApplyDeckLook(const Settings* settings, Node& root) {
    SetDeckLook(DeckLookFromSettings(settings));
    RestyleCards(root);
}

}  // namespace spades::kit
