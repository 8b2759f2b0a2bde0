// The saved game reader: any bytes are either rejected with a reason or read as a record
// that our writer writes and our reader reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/SaveGame.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const spades::SaveDecodeResult r = spades::DecodeSaveData(std::span(data, size));
    Require(bool(r.data) == r.error.empty());
    if (r.data) {
        const spades::SaveDecodeResult again = spades::DecodeSaveData(spades::EncodeSaveData(*r.data));
        Require(again.data && *again.data == *r.data);
    }
    return 0;
}
