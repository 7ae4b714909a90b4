/*
 * Dresses one car with its paint, wheels, stickers, plates, siren and upgrade levels. awake()
 * fills the fields, from the local profile for the player's own car or from the owner's published
 * properties for a duel's remote car. UpdateStats() then carries the fields over to the car, and
 * runs whenever the component is enabled or another class has changed a field. For the own car
 * that pass also writes the choices back to the profile, while the remote path must not write
 * there. Frame updates keep the plates and upgrade ceilings current, and fixed updates place the
 * shadow.
 */
#include "game/garage/KV_ModApplier.hpp"

#include "game/online/NetView.hpp"
#include "game/online/NetworkSession.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/TextMesh.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/garage/KV_ModificationUpgrade.hpp"
#include "game/garage/SirenLights.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "game/scenes/cars/PaintPalette.hpp"
#include "platform/vehicle/StoredTuning.hpp"
#include "platform/vehicle/WheelChange.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace game {
namespace {

constexpr float kGroundRayLength = 10.0f;
constexpr float kSirenPartOffset = 0.25f;
constexpr float kMenuShadowHeight = 0.41f;
constexpr float kRaceShadowHeight = 0.05f;
// Compared with a squared distance, so colours match when they differ by less than about 0.00001.
// A difference of 0.001 in one channel squares to 0.000001 and is no match.
constexpr float kPaletteMatchTolerance = 1e-10f;

/// The level's share of the way from the base value to the ceiling.
float upgraded(float base, float ceiling, int level) {
    // The conversion to float avoids integer division, and the clamp covers levels outside the
    // range. With a base of 200, a ceiling of 260 and 5 levels, level 2 gives 0.4 and so 224,
    // while level 7 gives the ceiling of 260.
    const float t = std::clamp(static_cast<float>(level) / KV_ModApplier::kMaxLevel, 0.0f, 1.0f);
    return base + t * (ceiling - base);
}

/// The palette entry `color` equals, or -1.
int paletteIndexOf(const engine::Color& color) {
    for (std::size_t i = 0; i < kPaintPalette.size(); ++i) {
        const engine::Color& entry = kPaintPalette[i];
        const float dr = color.r - entry.r;
        const float dg = color.g - entry.g;
        const float db = color.b - entry.b;
        const float da = color.a - entry.a;
        if (dr * dr + dg * dg + db * db + da * da < kPaletteMatchTolerance) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// The prefab name of wheel `index`, or empty with a log line when the catalogue has no such
/// entry, so the car keeps the wheels it has and its stored index is left alone.
std::string wheelModelAt(int index, const std::string& carName) {
    if (const auto* entry = racing::KV_Wheels::Instance().wheelAt(index)) {
        return entry->wheel;
    }
    engine::Log::error(carName + ": wheel " + std::to_string(index) +
                       " is not in the wheel catalogue; the car keeps its wheels");
    return {};
}

void setPlateText(const engine::Ref<engine::Entity>& plate, const std::string& text) {
    if (engine::Entity* entity = plate.get()) {
        if (auto* mesh = entity->getComponent<engine::TextMesh>()) {
            mesh->setText(text);
        }
    }
}

/// The first two entities of the siren model that draw a mesh, in hierarchy order.
std::vector<engine::Entity*> sirenParts(engine::Entity& siren) {
    std::vector<engine::Entity*> parts;
    for (engine::MeshRenderer* renderer :
         siren.getComponentsInChildren<engine::MeshRenderer>(true)) {
        engine::Entity* part = &renderer->entity();
        // One entity may carry several renderers, so repeats are skipped. The limit of two also
        // keeps mountSiren inside its lamp list, which is only known to hold two.
        if (parts.size() < 2 && std::find(parts.begin(), parts.end(), part) == parts.end()) {
            parts.push_back(part);
        }
    }
    return parts;
}

}  // namespace

// A level above the maximum is ignored and the old one stays. An accepted level changes the car at
// the next UpdateStats, not here; the other two setters work the same way.
void KV_ModApplier::setSpeedLevel(int level) {
    if (level <= kMaxLevel) {
        speedLevel_ = level;
    }
}

void KV_ModApplier::setHandlingLevel(int level) {
    if (level <= kMaxLevel) {
        handlingLevel_ = level;
    }
}

void KV_ModApplier::setBrakeLevel(int level) {
    if (level <= kMaxLevel) {
        brakeLevel_ = level;
    }
}

CarModel* KV_ModApplier::carModel() const {
    return entity().getComponent<CarModel>();
}

Profile KV_ModApplier::profile() const {
    return profileOf(engine());
}

// The entity's name is part of the key, so each car has its own set of choices, and renaming a
// car's entity cuts it off from what was stored.
std::string KV_ModApplier::key(std::string_view suffix) const {
    return keys::carKey(entity().name(), suffix);
}

bool KV_ModApplier::inMainMenu() const {
    return engine().activeSceneName() == kMainMenuSceneName;
}

void KV_ModApplier::awake() {
    SirenLights::registerPrefab(engine());
    // The view must be fetched before isRemoteCar is asked, since that check reads m_View.
    m_View = entity().getComponent<NetView>();
    if (isRemoteCar()) {
        readOwnersLook();
        return;
    }
    readStoredChoices();
}

// A car without a view, or with one that is not networked, counts as the player's own, which
// covers the garage and single-player races.
bool KV_ModApplier::isRemoteCar() const {
    const NetView* view = m_View.get();
    return view != nullptr && view->isNetworked() && !view->isMine();
}

void KV_ModApplier::readOwnersLook() {
    // Fetched before the early return below, because the wheels of a remote car are changed
    // through the controller even when the owner is not found.
    controller_ = entity().getComponent<platform::vehicle::VehicleController>();
    const auto* session = NetworkSession::of(engine());
    const auto* room = session ? session->client().room() : nullptr;
    const auto* owner = room ? room->player(m_View->ownerActor()) : nullptr;
    if (owner == nullptr) {
        return;
    }
    // The owner's device wrote these; a missing or mistyped value keeps the default look.
    const auto& look = owner->customProperties;
    const auto read = [&look](const char* key) -> const platform::netplay::Value* {
        const auto found = look.find(key);
        return found == look.end() ? nullptr : &found->second;
    };
    if (const auto* value = read("BodyColor")) {
        if (const auto* rgb = std::get_if<platform::netplay::Vec3>(value)) {
            // The channels come from another device, so each is limited to 0 to 1: a received 1.4
            // is used as 1.0.
            multiBodyColor = glm::clamp(glm::vec3(rgb->x, rgb->y, rgb->z), 0.0f, 1.0f);
        }
    }
    if (const auto* value = read("SelectedWheel")) {
        if (const auto* index = std::get_if<std::int32_t>(value)) {
            multiSelectedWheel = *index;
        }
    }
    if (const auto* value = read("SelectedSticker")) {
        if (const auto* index = std::get_if<std::int32_t>(value)) {
            multiSelectedSticker = *index;
        }
    }
}

void KV_ModApplier::readStoredChoices() {
    // Remembers where the race shadow sits under the car before anything moves it; placeShadows
    // returns it to this x and z.
    if (const CarModel* model = carModel(); model && model->golgeler[0].alive()) {
        ilkpos = model->golgeler[0]->transform().localPosition();
    }
    controller_ = entity().getComponent<platform::vehicle::VehicleController>();
    if (auto* car = controller_.get()) {
        // These base values must be read before applyStats changes the car. Taken afterwards, the
        // upgrades would pile up: 200 raised to 224 at level 2 towards 260 would become 238.4 on
        // the next pass.
        defMaxSpeed = car->topSpeed();
        defHandling = car->steeringAssist();
        defMaxBrake = car->brakingAssist();
    }
    const Profile stored = profile();
    wheelIndex = stored.getInt(key(keys::kSelectedWheel), 0);
    selectedWheel = wheelModelAt(wheelIndex, entity().name());
    // The key is tested first so that a car without a stored caliper keeps the field's initial
    // value; the sticker below follows the same rule.
    if (stored.hasKey(key(keys::kSelectedCaliper))) {
        caliperIndex = stored.getInt(key(keys::kSelectedCaliper));
    }
    if (stored.hasKey(key(keys::kSelectedSticker))) {
        stickerIndex = stored.getInt(key(keys::kSelectedSticker));
    }
    refreshPlates();
    // Read past the level setters: a stored level above 5 applies as 5.
    speedLevel_ = stored.getInt(key(keys::kSpeedLevel));
    handlingLevel_ = stored.getInt(key(keys::kHandlingLevel));
    brakeLevel_ = stored.getInt(key(keys::kBrakeLevel));
    bodyColor = stored.getColor(key(keys::kBodyColor),
                                racing::KV_VantorroProperties::Instance()._defaultBodyColor);
    isSirenPurchased = stored.getBool(key(keys::kSiren));
    isSirenAttached = stored.getBool(key(keys::kSirenAttached));
    isNOSPurchased = stored.getBool(key(keys::kNos));
    isTurboPurchased = stored.getBool(key(keys::kTurbo));
    if (auto* car = controller_.get()) {
        platform::vehicle::loadStoredTuning(*car);
    }
}

void KV_ModApplier::onEnable() {
    // The shop's upgrade buttons show and buy for the car that is shown last.
    for (KV_ModificationUpgrade* button :
         engine().findObjectsOfType<KV_ModificationUpgrade>(true)) {
        button->applier = this;
    }
    // The wheels come first, because applyRims sets the collider radius that placeOnGround adds to
    // the car's height. In the other order the car would be placed for its previous wheels.
    UpdateStats();
    placeOnGround();
}

void KV_ModApplier::start() {
    if (const CarModel* model = carModel(); model && model->plakaArka.alive()) {
        // The rear plate is hidden in the menu scene and shown elsewhere. This is decided once at
        // start; refreshPlates later changes the text and leaves the visibility alone.
        model->plakaArka->setActive(engine().activeSceneIndex() != kMainMenuScene);
    }
}

void KV_ModApplier::UpdateStats() {
    // A duel's remote car gets a pass of its own, dressed from its owner's published look.
    if (isRemoteCar()) {
        applyRemoteCar();
        return;
    }
    applyOwnCar();
}

// Copies the owner's look into the ordinary fields so that the same paint, wheel and sticker
// methods serve both kinds of car. Upgrades are left out because the base values are not read for
// a remote car, and calipers because applyCalipers writes to the local profile without asking
// whose car it is.
void KV_ModApplier::applyRemoteCar() {
    bodyColor = {multiBodyColor.r, multiBodyColor.g, multiBodyColor.b, 1.0f};
    wheelIndex = multiSelectedWheel;
    stickerIndex = multiSelectedSticker;
    selectedWheel = wheelModelAt(wheelIndex, entity().name());
    applyPaint();
    applyRims();
    if (CarModel* model = carModel()) {
        applyStickers(*model);
    }
    refreshPlates();
    engine::Log::info(
        "Duel: dressed " + entity().name() + " of actor " + std::to_string(m_View->ownerActor()) +
        " in paint " + std::to_string(bodyColor.r).substr(0, 4) + " " +
        std::to_string(bodyColor.g).substr(0, 4) + " " + std::to_string(bodyColor.b).substr(0, 4) +
        ", wheel " + std::to_string(wheelIndex) + ", sticker " + std::to_string(stickerIndex));
}

void KV_ModApplier::applyOwnCar() {
    // The order ends with persist(), so what is stored is what has just been applied.
    applyStats();
    applyPaint();
    // The lights are built on the first pass after the purchase and reused later. If building
    // fails, frontSiren_ stays empty and the next pass tries again.
    if (isSirenPurchased && !frontSiren_.alive()) {
        createSirenLights();
    }
    if (auto* car = controller_.get()) {
        car->setNitrousEnabled(isNOSPurchased);
        car->setTurboEnabled(isTurboPurchased);
    }
    applyRims();
    if (CarModel* model = carModel()) {
        applyCalipers(*model);
        applyStickers(*model);
    }
    refreshPlates();
    persist();
}

void KV_ModApplier::applyStats() {
    auto* car = controller_.get();
    const CarModel* model = carModel();
    // The car supplies the values to change and the model their ceilings, so nothing is upgraded
    // unless both are present.
    if (!car || !model) {
        return;
    }
    car->setTopSpeed(upgraded(defMaxSpeed, model->maxUpgradeSpeed, speedLevel_));
    car->setSteeringAssist(upgraded(defHandling, model->maxUpgradeHandling, handlingLevel_));
    car->setBrakingAssist(upgraded(defMaxBrake, model->maxUpgradeBrake, brakeLevel_));
}

void KV_ModApplier::applyPaint() {
    CarModel* model = carModel();
    if (!model || !model->bodyRenderer.alive()) {
        return;
    }
    // This one car is painted by swapping its body texture, so a colour has to be translated into
    // a texture instead of being set on the material.
    if (entity().name() == kTexturePaintedCar) {
        applyTexturePaint(*model);
        return;
    }
    // The renderer's own copy of the slot: painting this car leaves every other car as it is.
    if (engine::Material* paint =
            model->bodyRenderer->materialAt(static_cast<std::size_t>(model->materialIndex))) {
        paint->setColor(bodyColor);
    }
}

void KV_ModApplier::applyTexturePaint(CarModel& model) {
    // The palette position doubles as the texture position, so custonTexture must follow the
    // palette's order: a match with entry 3 uses texture 3. A colour outside the palette leaves
    // the current texture in place.
    const int index = paletteIndexOf(bodyColor);
    if (index < 0) {
        return;
    }
    if (static_cast<std::size_t>(index) >= model.custonTexture.size()) {
        engine::Log::error(entity().name() + " has no body texture for palette colour " +
                           std::to_string(index) + "; its paint is left as it is");
        return;
    }
    model.bodyRenderer->material().setTexture(model.custonTexture[static_cast<std::size_t>(index)]);
}

// Changes the wheel models and then fits the colliders to them. The returns before that point
// leave the car and its stored wheel untouched, so a missing model does not overwrite the player's
// choice.
void KV_ModApplier::applyRims() {
    auto* car = controller_.get();
    if (!car || selectedWheel.empty()) {
        return;
    }
    const engine::PrefabRegistry::Builder* builder = engine().prefabs().find(selectedWheel);
    if (!builder) {
        engine::Log::error(entity().name() + ": no wheel model named " + selectedWheel +
                           "; the car keeps its wheels");
        return;
    }
    platform::vehicle::changeWheels(*car, *builder);
    // The new model's largest extent serves as the radius for the four colliders, so a bigger rim
    // rolls on its own edge instead of sinking into the road.
    const float radius = platform::vehicle::largestBoundsExtent(engine(), *builder);
    for (const auto* wheel : {&car->frontLeftWheel(), &car->frontRightWheel(),
                              &car->rearLeftWheel(), &car->rearRightWheel()}) {
        if (engine::WheelCollider* collider = wheel->collider.get()) {
            collider->setRadius(radius);
        }
    }
    // A remote car can share its name, and so its profile key, with a car of this player. Storing
    // here would replace the player's own wheel with the opponent's.
    if (!isRemoteCar()) {
        profile().setInt(key(keys::kSelectedWheel), wheelIndex);
    }
}

void KV_ModApplier::applyCalipers(CarModel& model) {
    // The groups are handled together or not at all; a model with one missing keeps its calipers
    // as they are, and nothing is stored.
    const bool allGroups = std::all_of(model.caliper.begin(), model.caliper.end(),
                                       [](const auto& group) { return group.alive(); });
    if (!allGroups) {
        return;
    }
    // Caliper styles count from 0, unlike stickers, where 0 means none. The first group stands for
    // the others in this check.
    if (caliperIndex < 0 ||
        static_cast<std::size_t>(caliperIndex) >= model.caliper[0]->children().size()) {
        engine::Log::warning(entity().name() + ": caliper style " + std::to_string(caliperIndex) +
                             " does not exist; no caliper is shown");
    }
    // Races never show the calipers, whatever style the garage picked.
    const bool showChosen = inMainMenu();
    for (const auto& group : model.caliper) {
        // Every style is switched off before the chosen one is switched on, so a change of style
        // leaves no earlier one visible. Just the renderers are switched; the entities stay
        // active.
        for (engine::Entity* style : group->children()) {
            if (auto* renderer = style->getComponent<engine::Renderer>()) {
                renderer->setEnabled(false);
            }
        }
        engine::Entity* chosen =
            caliperIndex >= 0 ? group->child(static_cast<std::size_t>(caliperIndex)) : nullptr;
        if (showChosen && chosen) {
            if (auto* renderer = chosen->getComponent<engine::Renderer>()) {
                renderer->setEnabled(true);
            }
        }
    }
    profile().setInt(key(keys::kSelectedCaliper), caliperIndex);
}

void KV_ModApplier::applyStickers(CarModel& model) {
    engine::Entity* chosen = nullptr;
    // Stickers count from 1, so sticker 3 is entry 2 of the list. With 0, chosen stays empty and
    // the loop below hides every decal. An unknown number returns before the loop, leaving both
    // the decals and the stored choice alone.
    if (stickerIndex != 0) {
        const bool inRange =
            stickerIndex >= 1 && stickerIndex <= static_cast<int>(model.Sticker.size());
        chosen =
            inRange ? model.Sticker[static_cast<std::size_t>(stickerIndex - 1)].get() : nullptr;
        if (!chosen) {
            engine::Log::warning(entity().name() + ": sticker " + std::to_string(stickerIndex) +
                                 " does not exist; the stickers stay as they are");
            return;
        }
    }
    for (const auto& sticker : model.Sticker) {
        if (engine::Entity* decal = sticker.get()) {
            decal->setActive(decal == chosen);
        }
    }
    if (!isRemoteCar()) {
        profile().setInt(key(keys::kSelectedSticker), stickerIndex);
    }
}

// Reads the text from the profile again on each call. update() calls this every frame, so a newly
// typed plate appears without the car being told.
void KV_ModApplier::refreshPlates() {
    const CarModel* model = carModel();
    if (!model) {
        return;
    }
    const std::string text = profile().getString(keys::plateKey(entity().name()));
    setPlateText(model->plakaOn, text);
    setPlateText(model->plakaArka, text);
}

// Stores what the other methods do not store themselves: wheel, caliper and sticker are written as
// they are applied, and the attached state of the siren in ToggleSiren.
void KV_ModApplier::persist() {
    Profile stored = profile();
    // Only a paint the player owns and chose is kept; a preview shows without being stored.
    if (stored.getInt(keys::kUpgradeOnay) == 1) {
        stored.setColor(key(keys::kBodyColor), bodyColor);
    }
    stored.setInt(key(keys::kSpeedLevel), speedLevel_);
    stored.setInt(key(keys::kHandlingLevel), handlingLevel_);
    stored.setInt(key(keys::kBrakeLevel), brakeLevel_);
    stored.setBool(key(keys::kSiren), isSirenPurchased);
    stored.setBool(key(keys::kNos), isNOSPurchased);
    stored.setBool(key(keys::kTurbo), isTurboPurchased);
    // The approval is used up by this pass. A colour tried on afterwards counts as a preview again
    // until the flag is set to 1 once more.
    stored.setInt(keys::kUpgradeOnay, 0);
}

void KV_ModApplier::createSirenLights() {
    auto* car = controller_.get();
    if (!car) {
        return;
    }
    const std::vector<engine::Entity*> headlights = car->headlights();
    const std::vector<engine::Entity*> brakeLights = car->brakeLights();
    // mountSiren places up to two parts, each at the lamp with the same position in the list, so
    // two lamps are needed at both ends. This is checked before any entity is created, so a
    // failure leaves nothing half built on the car.
    if (headlights.size() < 2 || brakeLights.size() < 2) {
        engine::Log::error(kSirenError);
        return;
    }
    engine::Entity* chassis = car->chassis();
    if (!chassis) {
        engine::Log::error(entity().name() + " has no chassis to mount the siren lights on");
        return;
    }
    auto& front = engine().createEntity("Front Siren Lights", chassis);
    auto& rear = engine().createEntity("Rear Siren Lights", chassis);
    const glm::quat carRotation = entity().transform().rotation();
    const glm::quat turned = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    mountSiren(front, carRotation, headlights);
    // The half turn stands on the right of the product, so it is made around the car's own up axis
    // and the rear siren faces backwards even when the car is tilted.
    mountSiren(rear, carRotation * turned, brakeLights);
    frontSiren_ = &front;
    rearSiren_ = &rear;
    // A siren that is owned but switched off is still built and then hidden, because ToggleSiren
    // works only on lights that exist.
    if (!isSirenAttached) {
        front.setActive(false);
        rear.setActive(false);
    }
}

// Puts one siren model under the given entity and moves its parts to the lamps. It uses
// controller_ without a check, so it relies on createSirenLights having made one.
void KV_ModApplier::mountSiren(engine::Entity& lights, const glm::quat& rotation,
                               const std::vector<engine::Entity*>& lamps) {
    const std::string& model = racing::KV_VantorroProperties::Instance().attachableSiren;
    engine::Entity* siren =
        engine().instantiate(model, controller_->transform().position(), rotation);
    if (!siren) {
        return;
    }
    siren->setParent(&lights, true);
    const std::vector<engine::Entity*> parts = sirenParts(*siren);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        engine::Transform& part = parts[i]->transform();
        // The side has to be read before the part moves, because the move replaces its local
        // position. The part then takes its height and depth from the lamp, and a fixed sideways
        // offset with the old sign: a part at x -0.1 ends at -0.25, and one at 0 goes to 0.25.
        const float side = part.localPosition().x;
        part.setPosition(lamps[i]->transform().position());
        glm::vec3 placed = part.localPosition();
        placed.x = side >= 0.0f ? kSirenPartOffset : -kSirenPartOffset;
        part.setLocalPosition(placed);
    }
}

void KV_ModApplier::ToggleSiren() {
    engine::Entity* front = frontSiren_.get();
    engine::Entity* rear = rearSiren_.get();
    if (!isSirenPurchased || !front || !rear) {
        return;
    }
    isSirenAttached = !isSirenAttached;
    front->setActive(isSirenAttached);
    rear->setActive(isSirenAttached);
    // Stored right away, since persist() does not write this value.
    profile().setBool(key(keys::kSirenAttached), isSirenAttached);
}

// Casts a ray straight down from the first wheel found and sets the car's height from the hit. If
// the ray meets nothing within its length, the car stays where it is.
void KV_ModApplier::placeOnGround() {
    auto* physics = engine().findModule<engine::Physics>();
    const auto* wheel = entity().getComponentInChildren<engine::WheelCollider>();
    if (physics && wheel) {
        const glm::vec3 origin = wheel->entity().transform().position();
        const auto hit = physics->raycast(origin, {0.0f, -1.0f, 0.0f}, kGroundRayLength);
        if (hit) {
            glm::vec3 position = transform().position();
            // Adds to the ground height the vertical gap between car and wheel, the wheel radius
            // and half the suspension travel. With ground at 0, a gap of 0.2, a radius of 0.35 and
            // a travel of 0.2, the car is placed at 0.65.
            position.y = hit->point.y + std::abs(position.y - origin.y) + wheel->radius() +
                         0.5f * wheel->suspensionDistance();
            transform().setPosition(position);
        }
    }
    if (auto* car = controller_.get()) {
        car->clearSleeping();
    }
}

void KV_ModApplier::update() {
    auto* car = controller_.get();
    CarModel* model = carModel();
    if (car && model) {
        // Keeps each ceiling at or above the car's current value: a ceiling of 220 on a car that
        // reaches 240 becomes 240.
        model->maxUpgradeSpeed = std::max(model->maxUpgradeSpeed, car->topSpeed());
        model->maxUpgradeHandling = std::max(model->maxUpgradeHandling, car->steeringAssist());
        model->maxUpgradeBrake = std::max(model->maxUpgradeBrake, car->brakingAssist());
    }
    refreshPlates();
}

void KV_ModApplier::fixedUpdate() {
    placeShadows();
}

// Uses golgeler[2] in the menu and golgeler[0] everywhere else. Outside the menu the other one is
// hidden, so a single shadow of the two lies under a racing car.
void KV_ModApplier::placeShadows() {
    const CarModel* model = carModel();
    if (!model) {
        return;
    }
    engine::Entity* raceShadow = model->golgeler[0].get();
    engine::Entity* menuShadow = model->golgeler[2].get();
    if (inMainMenu()) {
        if (menuShadow) {
            menuShadow->setActive(true);
            engine::Transform& shadow = menuShadow->transform();
            glm::vec3 position = shadow.position();
            position.y = kMenuShadowHeight;
            shadow.setPosition(position);
            const glm::quat q = shadow.rotation();
            shadow.setEulerAngles({90.0f, q.y, q.z});
        }
        return;
    }
    if (menuShadow) {
        menuShadow->setActive(false);
    }
    if (raceShadow) {
        raceShadow->setActive(true);
        engine::Transform& shadow = raceShadow->transform();
        // Setting the world height of a shadow on a tilted car also shifts its local x and z.
        // Restoring them from ilkpos first keeps that shift from adding up step after step.
        shadow.setLocalPosition({ilkpos.x, shadow.localPosition().y, ilkpos.z});
        glm::vec3 position = shadow.position();
        position.y = kRaceShadowHeight;
        shadow.setPosition(position);
        // Takes over the car's heading alone, so the shadow stays flat on the road while the body
        // pitches and rolls.
        shadow.setEulerAngles({90.0f, transform().eulerAngles().y, 0.0f});
    }
}

}  // namespace game
