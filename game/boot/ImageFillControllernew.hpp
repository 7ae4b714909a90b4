#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Image;
}

namespace game {

/// The boot loading bar: fills its image over `fillingTime`, then hides itself and asks for the
/// app-open advert. It survives scene loads, and only one copy ever lives.
class ImageFillControllernew : public engine::Behaviour {
public:
    engine::Ref<engine::Image> fillImage;
    float targetFillValue = 1.0f;
    float fillingTime = 2.0f;

    /// The one live copy, or nullptr.
    [[nodiscard]] static ImageFillControllernew* instance() { return instance_.get(); }

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void finishFilling();

    static inline engine::Ref<ImageFillControllernew> instance_;
    float initialFillValue = 0.0f;
    float fillStartTime = 0.0f;
    bool isFilling = false;
};

}  // namespace game
