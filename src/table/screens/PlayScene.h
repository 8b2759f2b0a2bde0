#pragma once
// The table scene "Play": the shared layers first, then every controller in order.
#include <functional>
#include <string_view>

namespace spades {

class Engine;
class GS;
class HandRecordWriter;

// recorder: where every scored hand's record line goes (`spades --record FILE`), or none.
// onTableMoment: told each of the table's moments as it passes (see TableRecording).
void RegisterPlayScene(Engine& engine, GS& gs, HandRecordWriter* recorder = nullptr,
                       std::function<void(std::string_view)> onTableMoment = {});

}  // namespace spades
