#pragma once

namespace engine {

/// How a synthesised part's loudness rises, settles and fades: seconds, and a 0..1 sustain
/// level held between the decay and the release.
struct Envelope {
    double attack = 0.005;
    double decay = 0.05;
    float sustain = 0.8f;
    double release = 0.05;
};

}  // namespace engine
