// libFuzzer entry: decoding hostile bytes must never crash, and whatever it accepts must hold.
#include <cstdio>
#include <cstdlib>

#include "PngDecodeCheck.hpp"
#include "engine/core/Log.hpp"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Every refusal is logged; millions of lines would only slow the run down.
    engine::Log::setEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto problem = checkPngDecode({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
