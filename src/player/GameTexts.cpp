/*
 * Builds the rules, privacy and help texts as plain strings and breaks long paragraphs into lines
 * that fit a box. The three builders return a fresh vector at each call and keep no state; the
 * scoring amounts, bag limits, boots and bonus times come from shared constants, while the wording
 * around them is fixed. A screen takes its sections or pages from here and passes each paragraph
 * to WrapLines, which measures with EstimatedTextWidth. That measure loads no font, so the line
 * breaks depend on the text, size, width and weight alone.
 */
#include "player/GameTexts.h"

#include "core/Config.h"
#include "core/Helpers.h"
#include "rules/Scoring.h"

namespace spades {
namespace {

// Plain digits for an amount inside a sentence. The result is a std::string, which is what lets
// the literals on either side be joined to it with +; two bare literals could not be.
std::string N(int64_t v) { return std::to_string(v); }

// Boot and limits of the smallest and largest tables, from the stake tables.
std::string StakeRange() { return FormatN0(Config::_BetValues.front()) + " to " + FormatN0(Config::_BetValues.back()); }

// Whole minutes with the rest cut off: 150 seconds give 2. A bonus time that is not a multiple of
// 60 is therefore shown a little short.
int Minutes(int32_t seconds) { return int(seconds / 60); }

}  // namespace

// Each entry is a heading followed by its paragraphs, in reading order. Numbers written into the
// sentences (thirteen cards, bids from 0 to 13, at least 4 in Suicide) are fixed text, so a change
// to those rules has to be made here by hand, while the amounts put in through N follow their
// constants. StakeRange reads the first and last of Config::_BetValues, which must therefore hold
// at least one value.
std::vector<TextSection> RulesSections() {
    const std::string bagLimit = N(kPartnerBagLimit), bagPenalty = N(kPartnerBagPenalty);
    // Solo has its own limit and penalty because each seat counts its bags alone. The Bags and
    // Solo sections share these two strings, so they cannot give different numbers.
    const std::string soloBagLimit = N(kSoloBagLimit), soloBagPenalty = N(kSoloBagPenalty);
    // Literals that follow one another without a comma are joined into one paragraph, and a comma
    // starts the next. A comma left out between two literals still compiles and merges their
    // paragraphs.
    return {
        {"The table",
         {"Four seats play: you at the bottom and three robots. You and the seat across from you are partners, "
          "and so are the two robots to your left and right, in every variant but Solo, where each seat plays "
          "for itself.",
          "Each table has a boot of " + StakeRange() +
              " chips that every seat pays into the pot at the first hand, and two point limits. The game ends "
              "when a side (in Solo, a seat) reaches the upper limit or falls to the lower one; the winners take "
              "the pot."}},
        {"The deal",
         {"A fresh deck is shuffled for every hand and each seat gets thirteen cards. The dealer is drawn at "
          "random each hand; the seat after the dealer bids first and leads the first trick."}},
        {"Bidding",
         {"Every seat bids the number of tricks it expects to take, from 0 to 13, in turn from the seat after "
          "the dealer. A partnership's two bids are added: together they promise that many tricks.",
          "In Classic and Quick you may not bid 13 without the ace of spades, nor nil while you hold it, and "
          "once your partner has bid you may not lift your side's total above 13."}},
        {"Nil and blind nil",
         {"A bid of 0 is nil: you promise to take no trick at all. Kept, it earns " + N(kNilBonus) +
              " points for your side; broken, it costs " + N(kNilBonus) +
              ". Tricks a nil bidder does take still count toward the partner's bid.",
          "Blind nil is offered in Classic and Quick before you look at your cards. Kept, it earns " +
              N(kBlindNilBonus) + " points; broken, it costs " + N(kBlindNilBonus) +
              ". Only you can bid blind nil; the robots never do."}},
        {"Playing the tricks",
         {"The leader plays any card; the others must follow the suit led when they can, and otherwise may "
          "play any card. Spades are trumps: the highest spade wins the trick, or, with no spade in it, the "
          "highest card of the suit led. The winner leads the next trick.",
          "Spades may not be led until a spade has been played in the hand (spades are then broken), unless "
          "the leader holds nothing but spades."}},
        {"Scoring",
         {"A side that takes at least its bid scores " + N(kPointsPerTrick) +
              " points per trick bid and one point for every trick over it. A side that takes fewer tricks than "
              "it bid loses " +
              N(kPointsPerTrick) + " points per trick bid. Nil and blind nil bonuses or penalties are added.",
          "The scorecard after each hand shows every seat's bid and tricks, the bags, the bonus and the totals."}},
        {"Bags",
         {"Every trick over the bid is a bag. Bags are carried from hand to hand; when a side has gathered " +
              bagLimit + ", it loses " + bagPenalty + " points and " + bagLimit + " bags are taken off.",
          "In Solo each seat keeps its own bags; " + soloBagLimit + " of them cost " + soloBagPenalty + " points."}},
        {"Classic", {"Partners, the full rules above, played hand after hand until a side reaches a point limit."}},
        {"Solo",
         {"Every seat plays for itself. Bid any number from 0 to 13, but not 13 without the ace of spades nor "
          "nil while holding it. A kept nil earns " +
          N(kSoloNilBonus) + " points, a broken one costs " + N(kSoloNilBonus) + "; " + soloBagLimit + " bags cost " +
          soloBagPenalty + " points. The game ends when any seat reaches a limit."}},
        {"Suicide",
         {"In each partnership one partner bids nil and the other bids at least 4. When your partner has bid "
          "first, a nil from your partner means you bid 4 or more, and any other bid makes yours nil. Bidding "
          "first, the holder of the ace of spades bids 4 or more and the other partner nil; with the ace in "
          "neither hand you choose."}},
        {"Whiz",
         {"You bid either nil or exactly the number of spades in your hand. Holding the ace of spades, your bid "
          "is your number of spades, without asking."}},
        {"Mirror", {"Your bid is always the number of spades you hold, set for you; with no spade it is a nil bid."}},
        {"Quick",
         {"Classic rules, blind nil included, for a single hand: the side ahead after one hand takes the pot."}},
    };
}

// These sentences are literals with no link to the code they describe. A change to where data is
// kept, what a service is sent or how mail and web pages open has to be carried over here by hand.
std::vector<TextSection> PrivacySections() {
    return {
        {"What stays on this computer",
         {"Your name, picture, chips, level, quests, statistics and settings are kept in the game's own folder "
          "in your home folder (~/.local/share/spades unless you chose another). They never leave this "
          "computer on their own; removing that folder removes them."}},
        {"What is sent, and when",
         {"Nothing is sent while the game's service addresses are empty, which is how it ships. When whoever "
          "set up this game has configured the usage-tracking service, it receives daily counts of games "
          "played; the more-games service receives a request for the list of games. Neither receives your "
          "name, picture or cards.",
          "Game events (a game started, a quest claimed and the like) are written to a log file in the game's "
          "folder, where you can read them."}},
        {"Mail and web pages",
         {"Feedback opens your own mail program with a new message; nothing is sent until you send it. Store "
          "and web pages open in your own browser."}},
        {"Children",
         {"The game asks for no personal details and plays for chips only: chips cannot be bought or cashed."}},
    };
}

// HelpUI makes its strip kHelpPageCount pages wide but builds as many pages as this returns, so
// adding or removing one means changing that count too. BuildPage stacks the wrapped points
// downward without checking the height, so the points have to stay short and few.
std::vector<HelpPage> HelpPages() {
    const std::string bagLimit = N(kPartnerBagLimit), bagPenalty = N(kPartnerBagPenalty);
    return {
        {"How a hand goes",
         "card/K-14",
         {"Thirteen cards to each of the four seats; your partner sits across from you.",
          "Every seat bids how many tricks it will take; partners' bids are added.",
          "Follow the suit led when you can. Spades are trumps and win any trick they are in.",
          "Spades cannot be led until one has been played, unless you hold only spades.",
          "Tap a card to lift it, tap it again to play it."}},
        {"Bidding and nil",
         "icon/score",
         {"Bid the tricks you can take: aces, kings and spades are your strength.",
          "Nil (0) promises no trick at all: +" + N(kNilBonus) + " kept, -" + N(kNilBonus) + " broken.",
          "Blind nil is bid before you see your cards: +" + N(kBlindNilBonus) + " kept, -" + N(kBlindNilBonus) +
              " broken.",
          "Take your bid: " + N(kPointsPerTrick) + " points per trick bid. Fall short: minus as much."}},
        {"Bags and penalties",
         "chips",
         {"Each trick over your side's bid is a bag and scores 1 point.", "Bags add up from hand to hand.",
          bagLimit + " bags cost " + bagPenalty + " points, and " + bagLimit + " bags are taken off.",
          "In Solo every seat keeps its own bags: " + N(kSoloBagLimit) + " cost " + N(kSoloBagPenalty) + "."}},
        {"The six variants",
         "icon/game",
         {"Classic: partners, full rules, to the table's point limits.",
          "Solo: every seat for itself.   Quick: one hand decides the pot.",
          "Suicide: one partner bids nil, the other at least 4.", "Whiz: bid nil or exactly your number of spades.",
          "Mirror: your bid is your number of spades, set for you."}},
        {"Chips and rewards",
         "coin",
         {"The timer bonus fills every " + std::to_string(Minutes(Config::magicTime.front())) + " to " +
              std::to_string(Minutes(Config::magicTime.back())) + " minutes: collect " +
              FormatN0(Config::respectiveChips.front()) + " to " + FormatN0(Config::respectiveChips.back()) + " chips.",
          "Quests pay chips: finish one, then claim it on the quests screen.",
          "Chips you win also fill your level bar.",
          "The private table lets you choose the boot and both point limits yourself."}},
    };
}

// Adds up a width in ems for each character and scales it by the font size. "Nil" at size 21 comes
// to 0.70 + 0.34 + 0.34 = 1.38 em, about 29, and in bold to about 31.9. Empty text is 0 wide.
float EstimatedTextWidth(std::string_view text, float fontSize, bool bold) {
    // DejaVu Sans averages a little over half an em per character; capitals and bold run wider.
    float width = 0;
    for (const char ch : text) {
        // Plain char may be signed; as unsigned, the bytes of a non-ASCII character compare as 128
        // to 255 and not as negative numbers.
        const auto c = static_cast<unsigned char>(ch);
        // Skipping these makes a multi-byte character count once: é is 0xC3 0xA9, so its first
        // byte adds 0.58 em and its second nothing.
        if ((c & 0xC0) == 0x80) continue;  // a UTF-8 continuation byte
        // The width of whatever the branches below do not pick out, such as digits and the lead
        // byte of a non-ASCII character.
        float em = 0.58f;
        if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == '\'' || c == 'i' || c == 'l' || c == 'j' ||
            c == '!' || c == '(' || c == ')')
            em = 0.34f;
        else if (c >= 'A' && c <= 'Z')
            em = 0.70f;
        else if (c == 'm' || c == 'w' || c == 'M' || c == 'W')
            em = 0.86f;
        width += em * fontSize;
    }
    return bold ? width * 1.1f : width;
}

// Fills each line greedily: a word joins the current line while the whole still fits, otherwise it
// starts the next. With size 10 and width 30, "aa bb cc" first tries "aa bb" (26.6, fits), then
// "aa bb cc" (41.6, too wide), and gives "aa bb" and "cc". A run of spaces becomes one, and a
// newline is not a break but part of its word.
std::vector<std::string> WrapLines(std::string_view text, float fontSize, float width, bool bold) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t end = text.find(' ', i);
        // The last word has no space after it, so it runs to the end of the text.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(i, end - i);
        i = end;
        // Trailing spaces leave `i` at the end and the word empty; without this test the last line
        // would gain a stray space.
        if (word.empty()) continue;
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // The test for an empty line lets a word wider than `width` stand on a line of its own: it
        // is not split, and no empty line is pushed ahead of it.
        if (!line.empty() && EstimatedTextWidth(candidate, fontSize, bold) > width) {
            lines.push_back(std::move(line));
            // The push above moved `line` away, so its content is unspecified until this
            // assignment.
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
    }
    // Stores the line still being filled. Empty or all-space text gives one empty line, so the
    // result has at least one entry.
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace spades
