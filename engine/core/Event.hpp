#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {

/// A static event: subscribers are called in subscription order; raising one with none does
/// nothing. A subscription made for an owner object lapses by itself once the owner is gone.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Subscribes and returns an id for `unsubscribe`.
    int subscribe(Handler handler) { return add(ObjectId{}, false, std::move(handler)); }
    /// Subscribes on behalf of `owner`; the handler is skipped and dropped once the owner is gone.
    int subscribe(const Object& owner, Handler handler) {
        return add(owner.id(), true, std::move(handler));
    }
    void unsubscribe(int id) {
        std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
    }
    void clear() { subscribers_.clear(); }
    [[nodiscard]] bool empty() const { return subscribers_.empty(); }

    void raise(Args... args) {
        // Handlers may subscribe or unsubscribe; walk a copy so the walk stays valid.
        const auto subscribers = subscribers_;
        for (const auto& s : subscribers) {
            if (s.owned && Object::resolve(s.owner) == nullptr) {
                unsubscribe(s.id);
                continue;
            }
            if (isSubscribed(s.id)) {
                s.handler(args...);
            }
        }
    }

private:
    struct Subscriber {
        int id;
        ObjectId owner;
        bool owned;
        Handler handler;
    };

    int add(ObjectId owner, bool owned, Handler handler) {
        const int id = nextId_++;
        subscribers_.push_back({id, owner, owned, std::move(handler)});
        return id;
    }

    [[nodiscard]] bool isSubscribed(int id) const {
        for (const auto& s : subscribers_) {
            if (s.id == id) {
                return true;
            }
        }
        return false;
    }

    std::vector<Subscriber> subscribers_;
    int nextId_ = 1;
};

}  // namespace engine
