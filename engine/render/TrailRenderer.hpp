#pragma once

#include "engine/render/Renderer.hpp"

namespace engine {

/// Marks a trail (tyre smoke, exhaust streaks) so that bounds leave it out; it draws nothing yet.
class TrailRenderer : public Renderer {
public:
    TrailRenderer() : Renderer(RendererKind::Trail) {}
};

}  // namespace engine
