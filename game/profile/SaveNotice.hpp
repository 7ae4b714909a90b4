#pragma once

#include "engine/core/EngineModule.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Entity;
class Store;
class Text;
}  // namespace engine

namespace game {

/// Tells the player on screen when progress is not being saved (the profile cannot be opened or
/// written) for as long as that lasts, and for a few seconds once saving works again. Added after
/// the store's module, so it shows what that frame's commit found.
class SaveNotice : public engine::EngineModule {
public:
    static constexpr const char* kNotSaving = "PROGRESS IS NOT BEING SAVED";
    static constexpr const char* kSavingAgain = "PROGRESS IS BEING SAVED AGAIN";
    /// Real seconds the "saved again" notice stays.
    static constexpr double kSavingAgainSeconds = 4.0;

    explicit SaveNotice(engine::Store& store) : store_(store) {}

    void frameEnd(engine::Engine& engine) override;

private:
    void show(engine::Engine& engine, const char* text);
    void build(engine::Engine& engine);

    engine::Store& store_;
    bool wasFailing_ = false;
    double savingAgainLeft_ = 0.0;
    engine::Ref<engine::Entity> canvas_;
    engine::Ref<engine::Entity> banner_;
    engine::Ref<engine::Text> text_;
};

}  // namespace game
