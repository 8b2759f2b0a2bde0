// spades-sim robot-bid: any bytes on standard input keep the command's contract.
#include "SimContract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    spades::fuzz::CheckSimContract(spades::sim::RunRobotBid, "robot-bid", data, size);
    return 0;
}
