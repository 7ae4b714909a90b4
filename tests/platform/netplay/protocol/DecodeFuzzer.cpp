// libFuzzer entry: the decoder must never crash, and whatever it accepts must survive a round
// trip unchanged.
#include <cstdio>
#include <cstdlib>

#include "DecodeCheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto problem = checkDecode({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
