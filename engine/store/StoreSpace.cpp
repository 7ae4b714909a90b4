/*
 * Answers typed reads from an in-memory map and notes in `changed_` which keys were touched, for a
 * later commit to pick up. The typed setters all go through `set`, which drops writes that change
 * nothing; the typed getters and `hasKey` go through `find`. `changed_` holds names only: a key
 * listed there but absent from `values_` has been deleted.
 */
#include "engine/store/StoreSpace.hpp"

#include <bit>
#include <utility>

namespace engine {
namespace {

// Floats compare by bit pattern, so writing -0 over 0 (or a NaN over itself) counts as a change.
bool sameValue(const StoreValue& a, const StoreValue& b) {
    // Kinds must match first: integer 1 over float 1.0 is a change, and `std::get<float>` below
    // would throw on another kind.
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* left = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*left) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

StoreSpace::StoreSpace(std::string name) : name_(std::move(name)) {}

std::int32_t StoreSpace::getInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = find(key);
    // `get_if` yields null for another kind and nothing is converted: a key holding float 3.0
    // reads here as `defaultValue`, not 3.
    const auto* stored = value != nullptr ? std::get_if<std::int32_t>(value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

float StoreSpace::getFloat(std::string_view key, float defaultValue) const {
    const auto* value = find(key);
    const auto* stored = value != nullptr ? std::get_if<float>(value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

std::string StoreSpace::getString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = find(key);
    const auto* stored = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return stored != nullptr ? *stored : std::string(defaultValue);
}

void StoreSpace::setInt(std::string_view key, std::int32_t value) {
    set(key, value);
}

void StoreSpace::setFloat(std::string_view key, float value) {
    set(key, value);
}

void StoreSpace::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool StoreSpace::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void StoreSpace::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return;
    }
    // Recorded before the erase, which destroys the string `it->first` refers to.
    changed_.insert(it->first);
    values_.erase(it);
}

void StoreSpace::deleteAll() {
    for (const auto& [key, value] : values_) {
        // Names are noted before `clear`, since afterwards nothing would tell which keys went
        // away.
        changed_.insert(key);
    }
    values_.clear();
}

std::vector<StoreEntry> StoreSpace::entries() const {
    std::vector<StoreEntry> list;
    list.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        list.push_back({key, value});
    }
    return list;
}

void StoreSpace::set(std::string_view key, StoreValue value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        // Components write some keys every frame; an unchanged value costs no write.
        if (sameValue(it->second, value)) {
            return;
        }
        it->second = std::move(value);
        changed_.insert(it->first);
        return;
    }
    // A key deleted and set again before a commit lands here; `changed_` is a set, so it still
    // appears once.
    const auto inserted = values_.emplace(std::string(key), std::move(value)).first;
    changed_.insert(inserted->first);
}

const StoreValue* StoreSpace::find(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? &it->second : nullptr;
}

}  // namespace engine
