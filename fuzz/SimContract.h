#pragma once
// What every spades-sim JSON command promises for any input: exit 0 with an answer and
// nothing on the error stream, or exit 2 with exactly one line naming the command and no
// control bytes (the input's own text is quoted safely).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "sim/Commands.h"

namespace spades::fuzz {

using SimCommand = int (*)(std::string_view, std::ostream&, std::ostream&);

inline void Require(bool ok) {
    if (!ok) std::abort();  // libFuzzer keeps the input that broke the contract
}

inline void CheckSimContract(SimCommand run, std::string_view name, const uint8_t* data, size_t size) {
    std::ostringstream out, err;
    const int code = run(std::string_view(reinterpret_cast<const char*>(data), size), out, err);
    const std::string answer = out.str(), message = err.str();
    if (code == sim::kExitOk) {
        Require(!answer.empty() && answer.back() == '\n');
        Require(message.empty());
        return;
    }
    Require(code == sim::kExitBadInput);
    Require(answer.empty());
    const std::string prefix = "spades-sim " + std::string(name) + ": ";
    Require(message.size() > prefix.size() && message.compare(0, prefix.size(), prefix) == 0);
    Require(message.back() == '\n');
    for (size_t i = 0; i + 1 < message.size(); ++i) {
        const auto c = static_cast<unsigned char>(message[i]);
        Require(c >= 0x20 && c != 0x7f);
    }
}

}  // namespace spades::fuzz
