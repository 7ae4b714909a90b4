#pragma once

#include <cstdint>

namespace engine {

/// Identifies a live engine object; stale once the object is gone, even if its slot is reused.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

/// Base of entities and components: registers itself in a generation-checked slot table so that
/// anything outliving a frame (routines, scheduled calls, subscriptions) can hold a `Ref` instead
/// of a raw pointer.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] ObjectId id() const { return id_; }

    /// The live object with this id, or nullptr once it is gone.
    [[nodiscard]] static Object* resolve(ObjectId id);

private:
    ObjectId id_;
};

}  // namespace engine
