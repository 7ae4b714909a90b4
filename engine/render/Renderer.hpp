#pragma once

#include <optional>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Bounds.hpp"

namespace engine {

class Entity;
class RenderWorld;

/// What a renderer draws. Trails and particles are told apart so that bounds can leave them out.
enum class RendererKind { Mesh, Text, Trail, Particle };

/// Something drawn at its entity: enabled and on an active entity it is drawn and counts towards
/// its hierarchy's bounds. Disabling a renderer hides it and leaves the entity running.
class Renderer : public Behaviour {
public:
    /// What it draws; fixed by its class.
    [[nodiscard]] RendererKind kind() const { return kind_; }
    /// Whether it throws shadows on the scene; on by default.
    [[nodiscard]] bool castShadows() const { return castShadows_; }
    void setCastShadows(bool cast) { castShadows_ = cast; }
    /// Whether point and spot lamps light it; on by default. Off for far-off dressing, such as
    /// hills on the horizon, that no lamp's light could reach in a real world, yet whose every
    /// pixel would pay for each lamp whose reach touches its bounds.
    [[nodiscard]] bool litByLamps() const { return litByLamps_; }
    void setLitByLamps(bool lit) { litByLamps_ = lit; }

    /// Enabled, on an active entity, and neither it nor its entity is being destroyed.
    [[nodiscard]] bool visible() const;
    /// The space it takes in its entity's own space; a point at the origin unless a kind says
    /// more.
    [[nodiscard]] virtual Bounds localBounds() const { return {}; }
    /// The world-space box around its local bounds as its entity is placed, turned and scaled.
    [[nodiscard]] Bounds bounds() const;

protected:
    explicit Renderer(RendererKind kind) : kind_(kind) {}

    // Final, so no renderer can leave the draw list by overriding them.
    void onEnable() final;
    void onDisable() final;

private:
    friend class RenderWorld;

    RendererKind kind_;
    bool castShadows_ = true;
    bool litByLamps_ = true;
    RenderWorld* world_ = nullptr;  // while enabled, the module that lists it for drawing
};

/// The box around the bounds of every visible renderer of `root` and its active descendants,
/// trails and particles left out; nullopt when there is none.
[[nodiscard]] std::optional<Bounds> combinedBounds(const Entity& root);
/// The largest half-size, along any world axis, of `combinedBounds(root)`; 0 when it has none.
[[nodiscard]] float largestBoundsExtent(const Entity& root);

}  // namespace engine
