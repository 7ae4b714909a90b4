#pragma once

namespace engine {

/// The mix groups a player sets the volume of.
enum class AudioGroup { Effects, Music };

}  // namespace engine
