#pragma once
// The table scene "Play": the shared layers first, then every controller in order.
namespace spades {

class Engine;
class GS;

void RegisterPlayScene(Engine& engine, GS& gs);

}  // namespace spades
