#pragma once
// The table scene "Play": the shared layers first, then every controller in order.
namespace spades {

class Engine;
class GS;
class HandRecordWriter;

// recorder: where every scored hand's record line goes (`spades --record FILE`), or none.
void RegisterPlayScene(Engine& engine, GS& gs, HandRecordWriter* recorder = nullptr);

}  // namespace spades
