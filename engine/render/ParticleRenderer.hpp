#pragma once

#include "engine/render/Renderer.hpp"

namespace engine {

/// Marks a particle system (sparks, nitrous flames) so that bounds leave it out; it draws nothing
/// yet.
class ParticleRenderer : public Renderer {
public:
    ParticleRenderer() : Renderer(RendererKind::Particle) {}
};

}  // namespace engine
