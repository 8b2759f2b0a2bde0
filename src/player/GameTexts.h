#pragma once
// The game's own reading texts: the rules, the privacy statement and the help pages,
// built from the scoring constants so they always tell how this game plays. Screens lay
// them out with WrapLines, which breaks a paragraph into lines that fit a width.
#include <string>
#include <string_view>
#include <vector>

namespace spades {

struct TextSection {
    std::string heading;
    std::vector<std::string> paragraphs;
};

// "Game Rules": the deal, bidding, nil and blind nil, play, bags, scoring and the six variants.
std::vector<TextSection> RulesSections();
// "Privacy Policy": what is kept on this computer and what is sent, and when.
std::vector<TextSection> PrivacySections();

struct HelpPage {
    std::string title;
    std::string icon;                // a sprite key
    std::vector<std::string> lines;  // short points, one bullet each
};
// The five help pages: a hand, bidding and nil, bags and penalties, the variants, rewards.
std::vector<HelpPage> HelpPages();

// Breaks text at spaces into lines no wider than `width` at `fontSize`, by a width per
// character that errs wide for the game's font (so a line never runs past its box).
std::vector<std::string> WrapLines(std::string_view text, float fontSize, float width, bool bold = false);
// The estimate WrapLines uses, for a single line.
float EstimatedTextWidth(std::string_view text, float fontSize, bool bold = false);

}  // namespace spades
