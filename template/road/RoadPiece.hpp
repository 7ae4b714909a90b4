#pragma once

namespace engine {
class Engine;
class Entity;
class Random;
}  // namespace engine

namespace racing {

struct RoadKit;
struct RoadSettings;

/// Builds one recyclable piece of road: its origin is the rear edge on the road's axis and it
/// runs `pieceLength` metres along +z. It carries the ground collider and the two guard-rail
/// colliders; its roadside scenery (trees, lamp posts, buildings) is drawn from `random`, so
/// pieces differ from one another.
class RoadPiece {
public:
    /// The piece, named "Road Piece <index>", as a child of `parent`.
    static engine::Entity& build(engine::Engine& engine, engine::Entity& parent,
                                 const RoadSettings& settings, const RoadKit& kit,
                                 engine::Random& random, int index);
};

}  // namespace racing
