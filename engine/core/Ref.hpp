#pragma once

#include "engine/core/Object.hpp"

namespace engine {

/// A generation-checked handle to an entity or component: `get()` is nullptr once it is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}  // NOLINT: implicit by design

    [[nodiscard]] T* get() const { return static_cast<T*>(Object::resolve(id_)); }
    [[nodiscard]] bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    [[nodiscard]] ObjectId id() const { return id_; }

    friend bool operator==(const Ref&, const Ref&) = default;

private:
    ObjectId id_;
};

}  // namespace engine
