#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"

namespace game {

/// The mod shop's plate section: a text field for the plate text and a plate that shows what the
/// car carries. Each time the section is shown the field starts from the car's stored text;
/// confirming the field (Enter) or `apply` puts the typed text on both plates of the car.
class PlateEntry : public engine::Behaviour {
public:
    static constexpr int kMaxLength = 10;

    /// Letters, digits, space and hyphen, as plates carry.
    [[nodiscard]] static bool isPlateCharacter(char32_t c);

    engine::Ref<engine::InputField> field;
    /// Holds exactly the plate text; the shop stores it from here.
    engine::Ref<engine::Text> plateText;

    /// Puts the field's text on the car on show.
    void apply();

protected:
    void awake() override;
    void onEnable() override;
};

}  // namespace game
