// spades-sim evaluate: any bytes on standard input keep the command's contract.
#include "SimContract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    spades::fuzz::CheckSimContract(spades::sim::RunEvaluate, "evaluate", data, size);
    return 0;
}
