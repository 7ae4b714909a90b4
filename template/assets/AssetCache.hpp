#pragma once

#include <optional>

namespace racing {

/// The one copy of the asset `T` that a run keeps, read with `T::load()` on first use.
template <class T>
class AssetCache {
public:
    [[nodiscard]] static const T& instance() {
        auto& held = slot();
        if (!held) {
            held = T::load();
        }
        return *held;
    }

    /// Reads the asset again into the same object, so references from `instance` stay valid.
    static void reload() { slot() = T::load(); }

private:
    static std::optional<T>& slot() {
        static std::optional<T> held;
        return held;
    }
};

}  // namespace racing
