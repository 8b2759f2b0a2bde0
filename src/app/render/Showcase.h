#pragma once
// A table in the middle of a hand, laid out with every kind of part the renderer draws:
// the felt, the user's fanned hand, three seat panels with pictures, cards in the
// trick, badges, buttons, counters and texts. The renderer's benchmark times it and
// the art is judged on its screenshot.
namespace spades {

class Node;

struct ShowcaseCounts {
    int images = 0;  // image and button nodes
    int texts = 0;
};

// Builds the table under root (the canvas); returns what it made.
ShowcaseCounts BuildShowcase(Node& root);

}  // namespace spades
