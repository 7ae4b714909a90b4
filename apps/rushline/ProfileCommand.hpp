#pragma once

#include "Options.hpp"

namespace rushline {

/// True when the command line asks for a profile export or import instead of a game.
[[nodiscard]] bool wantsProfileCommand(const Options& options);

/// Runs `--export-profile` or `--import-profile` on the profile file; the exit code.
[[nodiscard]] int runProfileCommand(const Options& options);

}  // namespace rushline
