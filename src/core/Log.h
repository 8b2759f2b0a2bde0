#pragma once
// Developer log: plain lines to stderr and, once a file is set, to that file too.
#include <string>
#include <string_view>

namespace spades {

enum class LogLevel { Message, Warning, Error };

namespace Log {
void Message(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Appends every later line to this file as well; an empty path stops that.
void SetFile(const std::string& path);
// Tests silence stderr; the file and the capture still see every line.
void SetQuiet(bool quiet);
// Lines written since the capture was started (tests read them).
void StartCapture();
std::string StopCapture();
}  // namespace Log

}  // namespace spades
