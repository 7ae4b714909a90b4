/*
 * Runs the program as one of three outcomes: an early exit from option parsing, a profile command,
 * or a game session.
 */
#include <iostream>
#include <memory>
#include <random>

#include "GameSession.hpp"
#include "Options.hpp"
#include "ProfileCommand.hpp"

int main(int argc, char** argv) {
    rushline::Options options;
    if (const auto exitCode = rushline::parseOptions(argc, argv, options)) {
        return *exitCode;
    }
    if (rushline::wantsProfileCommand(options)) {
        return rushline::runProfileCommand(options);
    }
    // The flag decides, not the value, so an explicit seed of 0 is kept.
    if (!options.seedGiven) {
        options.seed = std::random_device{}();
    }
    rushline::GameSession session(options);
    return session.run();
}
