/*
 * Resolves which entity a collision notice refers to; a body takes precedence because its collider
 * may sit on another entity.
 */
#include "engine/physics/Collision.hpp"

#include "engine/core/Entity.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

Entity& Collision::entity() const {
    return rigidBody ? rigidBody->entity() : collider->entity();
}

}  // namespace engine
