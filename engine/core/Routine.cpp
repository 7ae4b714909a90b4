#include "engine/core/Routine.hpp"

#include <exception>

#include "engine/core/Log.hpp"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
    // No exception may cross the frame loop: log it and let the routine end.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::error(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::error("A routine ended with an unknown exception");
    }
}

}  // namespace engine
