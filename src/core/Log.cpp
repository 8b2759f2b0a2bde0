/*
 * Sends each log line to up to three places: stderr unless quiet, a file if one is open, and a
 * capture buffer while capturing. The level functions all go through Write, and one mutex guards
 * the shared settings, the file and the buffer.
 */
#include "core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "core/Helpers.h"

namespace spades::Log {
namespace {
// It is not recursive, so code holding it must not call a function of this log.
std::mutex gMutex;
std::FILE* gFile = nullptr;
bool gQuiet = false;
bool gCapturing = false;
std::string gCapture;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        default: return "";
    }
}
}  // namespace

void Write(LogLevel level, std::string_view raw) {
    // One line each, and nothing in it drives the terminal.
    const std::string escaped = EscapedForLog(raw);
    const std::string_view text = escaped;
    std::lock_guard lock(gMutex);
    const char* prefix = Prefix(level);
    if (!gQuiet) std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
    if (gFile) {
        std::fprintf(gFile, "%s%.*s\n", prefix, int(text.size()), text.data());
        // Flushed line by line, so the lines already written survive a crash of the program.
        std::fflush(gFile);
    }
    if (gCapturing) {
        gCapture += prefix;
        gCapture += text;
        gCapture += '\n';
    }
}

void Message(std::string_view text) { Write(LogLevel::Message, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void SetFile(const std::string& path) {
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    // If the file cannot be opened gFile is null, and lines go on to the other outputs without it.
    gFile = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void SetQuiet(bool quiet) {
    std::lock_guard lock(gMutex);
    gQuiet = quiet;
}

void StartCapture() {
    std::lock_guard lock(gMutex);
    gCapturing = true;
    gCapture.clear();
}

std::string StopCapture() {
    std::lock_guard lock(gMutex);
    gCapturing = false;
    return std::move(gCapture);
}

}  // namespace spades::Log
