/*
 * Hands each live object an index and generation from one process-wide slot table and turns such
 * ids back into pointers. The constructor fills a slot, the destructor empties it and frees its
 * index for reuse, and resolve compares generations. Nothing here locks the table.
 */
#include "engine/core/Object.hpp"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // index 0 is never handed out, so a default id is null
    std::vector<std::uint32_t> freeIndices;
};

SlotTable& table() {
    static SlotTable slotTable;
    return slotTable;
}

}  // namespace

Object::Object() {
    auto& t = table();
    std::uint32_t index;
    if (t.freeIndices.empty()) {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    } else {
        index = t.freeIndices.back();
        t.freeIndices.pop_back();
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
}

Object::~Object() {
    auto& t = table();
    auto& slot = t.slots[id_.index];
    slot.object = nullptr;
    // Outdates ids already given out: after (5, 1) dies, the next object in slot 5 is (5, 2).
    ++slot.generation;
    t.freeIndices.push_back(id_.index);
}

Object* Object::resolve(ObjectId id) {
    auto& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) {
        return nullptr;
    }
    const auto& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
