/*
 * Constructs a text node, moving its name and content in.
 */
#include "app/engine/Text.h"

namespace spades {

Text::Text(std::string nodeName, std::string content, float size)
    : Node(std::move(nodeName)), text(std::move(content)), fontSize(size) {}

}  // namespace spades
