#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"
#include "game/profile/Profile.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace game {

class CarModel;
class NetView;

/// Turns a car's stored modifications into what the player sees and drives: upgrade levels into
/// the controller's limits, paint, rims, calipers, stickers, plates, siren lights, nitrous and
/// turbo, and the fake shadows. The mod shop sets a field and calls `UpdateStats()`, which also
/// stores the choice under the car object's name.
class KV_ModApplier : public engine::Behaviour {
public:
    static constexpr int kMaxLevel = 5;
    /// The one car painted by texture instead of colour.
    static constexpr const char* kTexturePaintedCar = "2-BMW-1.18(Clone)";
    static constexpr const char* kSirenError =
        "Vehicle is missing headlights or brakelights! In order to use sirens, you need to "
        "create at least two headlights and two brakelights for your vehicles.";

    /// Applies everything and stores the car's choices.
    void UpdateStats();
    /// With the siren bought and its lights made, shows or hides them and stores the choice.
    void ToggleSiren();

    /// Upgrade levels; a value above 5 is ignored.
    [[nodiscard]] int speedLevel() const { return speedLevel_; }
    void setSpeedLevel(int level);
    [[nodiscard]] int handlingLevel() const { return handlingLevel_; }
    void setHandlingLevel(int level);
    [[nodiscard]] int brakeLevel() const { return brakeLevel_; }
    void setBrakeLevel(int level);

    /// The car's linked parts and upgrade ceilings; nullptr on an entity without a car model.
    [[nodiscard]] CarModel* carModel() const;
    /// The car's controller, taken at creation.
    [[nodiscard]] platform::vehicle::VehicleController* controller() const {
        return controller_.get();
    }
    /// The front and rear siren lights once made, else nullptr.
    [[nodiscard]] engine::Entity* frontSirenLights() const { return frontSiren_.get(); }
    [[nodiscard]] engine::Entity* rearSirenLights() const { return rearSiren_.get(); }

    /// The car's identity in a duel; a car not owned here is dressed from its owner's look.
    engine::Ref<NetView> m_View;
    /// A duel opponent's published look: body colour (red, green, blue), wheel and sticker.
    glm::vec3 multiBodyColor{1.0f};
    int multiSelectedWheel = 0;
    int multiSelectedSticker = 0;

    engine::Color bodyColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// The prefab name of the wheel model to fit; empty fits nothing.
    std::string selectedWheel;
    int wheelIndex = 0;
    int caliperIndex = 0;
    int stickerIndex = 0;
    bool isSirenPurchased = false;
    bool isSirenAttached = false;
    bool isNOSPurchased = false;
    bool isTurboPurchased = false;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    [[nodiscard]] Profile profile() const;
    [[nodiscard]] std::string key(std::string_view suffix) const;
    [[nodiscard]] bool inMainMenu() const;

    void readStoredChoices();
    /// A car counts as remote when the game is in a room and its view is owned elsewhere.
    [[nodiscard]] bool isRemoteCar() const;
    void readOwnersLook();
    void applyRemoteCar();
    void applyOwnCar();
    void applyStats();
    void applyPaint();
    void applyTexturePaint(CarModel& model);
    void applyRims();
    void applyCalipers(CarModel& model);
    void applyStickers(CarModel& model);
    void refreshPlates();
    void persist();
    void createSirenLights();
    void mountSiren(engine::Entity& lights, const glm::quat& rotation,
                    const std::vector<engine::Entity*>& lamps);
    void placeOnGround();
    void placeShadows();

    engine::Ref<platform::vehicle::VehicleController> controller_;
    engine::Ref<engine::Entity> frontSiren_;
    engine::Ref<engine::Entity> rearSiren_;
    int speedLevel_ = 0;
    int handlingLevel_ = 0;
    int brakeLevel_ = 0;
    float defMaxSpeed = 0.0f;
    float defHandling = 0.0f;
    float defMaxBrake = 0.0f;
    glm::vec3 ilkpos{0.0f};
};

}  // namespace game
