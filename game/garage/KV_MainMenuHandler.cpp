/*
 * Runs the garage menu around one number, carIndex. At start it is read from the profile, one
 * hidden car is built per catalogue entry, and displayCar() shows the chosen one with its
 * ownership, price and level marks; browsing and buying come back to the same method. The race
 * buttons write their settings to the profile as the hand-over to the race scene, then open a
 * panel through EnableMenu() and load through SelectScene(). That order matters, because
 * EnableMenu() can replace an unowned car on display before SelectScene() stores carIndex as the
 * race car.
 */
#include "game/garage/KV_MainMenuHandler.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/garage/MenuPopup.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/rewards/QM_ExpSystem.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "game/services/Achievements.hpp"
#include "platform/ads/AdService.hpp"
#include "platform/vehicle/StoredTuning.hpp"
#include "platform/vehicle/VehicleAudio.hpp"
#include "template/assets/KV_PlayerCars.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace game {
namespace {

constexpr int kTestingCoins = 1000000;
constexpr float kQuickRaceEscapeSpeedLimit = 120.0f;
constexpr float kQuickTimeAttackSeconds = 100.0f;
// A good driver averages about 150 km/h among traffic with the first car; the clock gives the
// quick time attack's longer distances that pace, so every distance button can be won.
constexpr float kQuickTimeAttackPace = 150.0f / 3.6f;
constexpr int kTimeAttackMode = 2;
constexpr int kTwoWayMode = 1;
constexpr const char* kBestScorePrefix = "BEST SCORE\n";

// Returns a reference to the shared list, so calling this each time costs no copy.
const std::vector<racing::KV_PlayerCars::Car>& catalogue() {
    return racing::KV_PlayerCars::Instance().cars;
}

// An empty reference is skipped, so a scene may leave a panel or marker unassigned without the
// callers having to check.
void setActive(const engine::Ref<engine::Entity>& entity, bool active) {
    if (engine::Entity* e = entity.get()) {
        e->setActive(active);
    }
}

void setText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) {
        t->setText(std::move(value));
    }
}

// Short distances get the flat 100 s and longer ones the time at 150 km/h, rounded up. For 3000 m
// the pace gives 72 s, so 100 s is used; for 6100 m it gives 146.4 s, so 147 s is used.
float quickTimeAttackSeconds(int distance) {
    return std::max(kQuickTimeAttackSeconds,
                    std::ceil(static_cast<float>(distance) / kQuickTimeAttackPace));
}

}  // namespace

// awake() normally fills the cache. The search runs when a caller comes before it or when the
// cached reference has become empty, and its result, even an empty one, replaces the cache.
KV_MainMenuHandler* KV_MainMenuHandler::Instance(engine::Engine& engine) {
    if (KV_MainMenuHandler* cached = instance_.get()) {
        return cached;
    }
    instance_ = engine.findObjectOfType<KV_MainMenuHandler>(true);
    return instance_.get();
}

void KV_MainMenuHandler::awake() {
    instance_ = this;
}

void KV_MainMenuHandler::start() {
    // The time scale and the listener belong to the engine, not to this scene, so they are put
    // back to normal here whatever was set before.
    engine().clock().setTimeScale(1.0f);
    if (auto* audio = engine().findModule<engine::AudioSystem>()) {
        audio->setListenerVolume(1.0f);
        audio->setListenerPaused(false);
    }
    startMusic();
    // With this setting on, the coin balance is overwritten at each menu start, so coins spent or
    // earned in between do not last.
    if (racing::KV_VantorroProperties::Instance()._1MMoneyForTesting) {
        profileOf(engine()).setInt(keys::kCurrency, kTestingCoins);
    }
    // The order is fixed: the index is checked against the catalogue first, the cars are built
    // next, and displayCar needs both. A panel is reopened last, over a finished garage.
    readSelectedCar();
    createCars();
    displayCar();
    reopenPanelAfterRace();
}

void KV_MainMenuHandler::update() {
    const Profile profile = profileOf(engine());
    setText(currency, std::to_string(profile.getInt(keys::kCurrency)));
    setText(token, std::to_string(profile.getInt(keys::kToken)));
    // Once the load is done the bar is left at its last value.
    if (pendingLoad_ && !pendingLoad_->isDone()) {
        if (engine::Slider* bar = loadingBar.get()) {
            bar->setValue(pendingLoad_->progress());
        }
    }
}

void KV_MainMenuHandler::startMusic() {
    const auto& clips = racing::KV_VantorroProperties::Instance().mainMenuClips;
    if (clips.empty()) {
        return;
    }
    // The upper bound of range() must be exclusive for this index to stay inside the list, as it
    // is for the scene pick in startQuickRace.
    const auto& name =
        clips[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(clips.size())))];
    const auto* library = engine().findModule<engine::AudioLibrary>();
    platform::vehicle::AudioSourceOptions options;
    options.minDistance = 0.0f;
    options.maxDistance = 0.0f;
    options.volume = 1.0f;
    options.clip = library ? library->find(name) : nullptr;
    options.loop = true;
    options.playNow = true;
    auto& source = platform::vehicle::createAudioSource(entity(), "Main Menu Soundtrack", options);
    // The soundtrack is detached from the listener's pause and volume, so muting or pausing the
    // other sounds leaves it playing; it belongs to the Music group instead.
    source.setIgnoreListenerPause(true);
    source.setIgnoreListenerVolume(true);
    source.setGroup(engine::AudioGroup::Music);
    menuSoundtrack_ = &source;
}

void KV_MainMenuHandler::readSelectedCar() {
    // A stored index can fall outside the catalogue, for example after the list became shorter, so
    // it is checked before it is used as a list position.
    carIndex = profileOf(engine()).getInt(keys::kSelectedPlayerCarIndex);
    if (carIndex < 0 || carIndex >= carCount()) {
        engine::Log::warning("Main menu: stored car index " + std::to_string(carIndex) +
                             " is outside the catalogue; showing the first car");
        carIndex = 0;
    }
}

// Fills three lists that share the catalogue's index. A car that could not be built still adds an
// empty entry to each, because skipping it would shift the later cars and pair them with the wrong
// controller or applier.
void KV_MainMenuHandler::createCars() {
    createdCars.clear();
    currentCarControllers.clear();
    currentModAppliers.clear();
    for (const auto& entry : catalogue()) {
        engine::Entity* car = engine().instantiate(entry.playerCar);
        auto* controller =
            car ? car->getComponent<platform::vehicle::VehicleController>() : nullptr;
        if (controller) {
            // A car on show must not react to driving input or run its engine. This is set while
            // the car is still active, before it is hidden below.
            controller->setCanControl(false);
            controller->stopEngine();
            controller->setLowBeamHeadlightsOn(true);
        }
        if (car) {
            car->setActive(false);
        }
        createdCars.emplace_back(car);
        currentCarControllers.emplace_back(controller);
        currentModAppliers.emplace_back(car ? car->getComponent<KV_ModApplier>() : nullptr);
    }
}

void KV_MainMenuHandler::displayCar() {
    const auto* entry = racing::KV_PlayerCars::Instance().carAt(carIndex);
    if (!entry) {
        engine::Log::warning("Main menu: no catalogue car to display");
        return;
    }
    Profile profile = profileOf(engine());
    const std::string ownedKey = keys::carKey(carPrefix(carIndex), keys::kOwned);
    // A car that is free or unlocked in the catalogue becomes owned by being displayed. Until then
    // isOwned() reports what the profile holds, since it does not look at the price.
    if (entry->price < 1 || entry->unlocked) {
        profile.setInt(ownedKey, 1);
    }
    // Ownership is read back after the write above, so a free car already shows as owned on its
    // first display.
    showOwnership(profile.getInt(ownedKey) == 1, entry->price, entry->exp);
    placeCarsOnShow();
}

void KV_MainMenuHandler::showOwnership(bool owned, int price, int requiredLevel) {
    // Owning the car overrides both checks, so an owned car shows the two "yes" marks even if the
    // balance has since dropped below its price. Otherwise each mark stands alone: 3000 coins
    // against a price of 5000 shows carCoinNo, whatever the level.
    const bool enoughCoins = owned || profileOf(engine()).getInt(keys::kCurrency) >= price;
    const bool enoughLevel = owned || playerLevel() >= requiredLevel;
    setActive(buyCarButton, !owned);
    setActive(carLock, !owned);
    setActive(selectCarButton, owned);
    setActive(modCarPanel, owned);
    setText(carPrice, std::to_string(price) + " C");
    setActive(carCoinYes, enoughCoins);
    setActive(carCoinNo, !enoughCoins);
    setText(carExp, std::to_string(requiredLevel) + " LVL");
    setActive(carExpYes, enoughLevel);
    setActive(carExpNo, !enoughLevel);
}

// Hides and positions the whole row before showing one car. The position has to come first,
// because activating a car runs KV_ModApplier::onEnable, which casts a ray from where the car
// stands to set it on the ground.
void KV_MainMenuHandler::placeCarsOnShow() {
    const engine::Entity* spot = carSpawnLocation.get();
    for (const auto& car : createdCars) {
        if (engine::Entity* c = car.get()) {
            c->setActive(false);
            if (spot) {
                c->transform().setPosition(spot->transform().position());
                c->transform().setRotation(spot->transform().rotation());
            }
        }
    }
    // A negative carIndex turns into a huge unsigned number, so the single comparison below
    // rejects both ends of the range.
    const auto index = static_cast<std::size_t>(carIndex);
    engine::Entity* shown = index < createdCars.size() ? createdCars[index].get() : nullptr;
    if (!shown) {
        // With nothing on show, currentCar is emptied too, so SetSusp and SetCamber do nothing
        // instead of changing the previously shown car.
        currentCar = nullptr;
        return;
    }
    shown->setActive(true);
    currentCar = currentCarControllers[index];
    const auto* model = shown->getComponent<CarModel>();
    setText(carName, model ? model->carName : shown->name());
}

// Each flag asks for one reopening and is cleared afterwards, even if its panel is unassigned.
// When both are set, kFromMenu wins and kOtherall stays stored for the next menu start. The panels
// open through showPanel because EnableMenu would hide one that is already active.
void KV_MainMenuHandler::reopenPanelAfterRace() {
    Profile profile = profileOf(engine());
    if (profile.getInt(keys::kFromMenu) == 1) {
        if (engine::Entity* panel = carrierMenu.get()) {
            showPanel(*panel);
        }
        profile.setInt(keys::kFromMenu, 0);
    } else if (profile.getInt(keys::kOtherall) == 1) {
        if (engine::Entity* panel = modsSelectionMenu.get()) {
            showPanel(*panel);
        }
        profile.setInt(keys::kOtherall, 0);
    }
}

void KV_MainMenuHandler::PositiveCarIndex() {
    browse(1);
}

void KV_MainMenuHandler::NegativeCarIndex() {
    browse(-1);
}

void KV_MainMenuHandler::browse(int step) {
    const int count = carCount();
    if (count == 0) {
        return;
    }
    // Only an owned car is remembered, so passing several unowned cars in a row keeps the last
    // owned one for EnableMenu to return to.
    if (isOwned(carIndex)) {
        lastCurrentCar = carIndex;
    }
    // Adding count keeps the result from going negative: with 5 cars, stepping back from 0 gives
    // -1, then 4.
    carIndex = ((carIndex + step) % count + count) % count;
    displayCar();
}

void KV_MainMenuHandler::BuyCar() {
    const auto* entry = racing::KV_PlayerCars::Instance().carAt(carIndex);
    if (!entry) {
        return;
    }
    Profile profile = profileOf(engine());
    const int coins = profile.getInt(keys::kCurrency);
    if (coins >= entry->price && playerLevel() >= entry->exp) {
        profile.setInt(keys::kCurrency, coins - entry->price);
        setActive(buyCarOkPanel, true);
        reportAchievement(engine(), Achievement::Car);
        // The owned mark must be stored before displayCar, which reads it back to swap the buy
        // button for the select button.
        profile.setInt(keys::carKey(carPrefix(carIndex), keys::kOwned), 1);
        displayCar();
        return;
    }
    // When both coins and level fall short, the coin panel is the one shown.
    setActive(coins < entry->price ? enoughMoneyPanel : enoughLvlPanel, true);
}

void KV_MainMenuHandler::SelectCar() {
    profileOf(engine()).setInt(keys::kSelectedPlayerCarIndex, carIndex);
}

void KV_MainMenuHandler::EnableMenu(engine::Entity* panel) {
    if (!panel) {
        return;
    }
    // Pressing the button of an open panel closes it and opens nothing in its place; the car on
    // display is left as it is on this path.
    if (panel->activeSelf()) {
        panel->setActive(false);
        return;
    }
    // An unowned car may be looked at but not taken into another panel, where it could be modified
    // or raced.
    if (!isOwned(carIndex)) {
        carIndex = lastCurrentCar;
        displayCar();
    }
    showPanel(*panel);
}

// The requested panel is usually in the switched list itself, so it is activated after the loop
// that hides them. A panel missing from switchedPanels() would stay open when another one is
// shown.
void KV_MainMenuHandler::showPanel(engine::Entity& panel) {
    for (MenuPopup* popup : engine().findObjectsOfType<MenuPopup>(true)) {
        popup->close();
    }
    for (const auto& other : switchedPanels()) {
        setActive(other, false);
    }
    panel.setActive(true);
}

std::vector<engine::Ref<engine::Entity>> KV_MainMenuHandler::switchedPanels() const {
    return {mainMenu,           optionsMenu,    carSelectionMenu, modsSelectionMenu,
            sceneSelectionMenu, creditsMenu,    loadingScreen,    garageMenu,
            carrierMenu,        LuckyWheelMenu, getCoinsMenu};
}

void KV_MainMenuHandler::SelectMode(int modeIndex) {
    Profile profile = profileOf(engine());
    // Despite its name, kIsOneWay holds 1 for the two-way mode and 0 for the others; the remaining
    // race starts in this class write 0 for the same reason.
    profile.setInt(keys::kIsOneWay, modeIndex == kTwoWayMode ? 1 : 0);
    profile.setFloat(keys::kEscapeSpeedLimit, kQuickRaceEscapeSpeedLimit);
    profile.setInt(keys::kEkCoin, 0);
    profile.setInt(keys::kTimeAttackDistance, 0);
    profile.setInt(keys::kSelectedModeIndex, modeIndex);
    startQuickRace();
}

void KV_MainMenuHandler::TimeAttackDistance(int distance) {
    Profile profile = profileOf(engine());
    // The time limit is derived from the distance here, so the two values must be stored together.
    profile.setFloat(keys::kTimeAttackTime, quickTimeAttackSeconds(distance));
    profile.setInt(keys::kTimeAttackDistance, distance);
    profile.setInt(keys::kComboLimit, 0);
    profile.setInt(keys::kIsOneWay, 0);
    profile.setInt(keys::kEkCoin, 0);
    profile.setInt(keys::kSelectedModeIndex, kTimeAttackMode);
    startQuickRace();
}

void KV_MainMenuHandler::TimeAttackDistanceCarrier(int distance) {
    profileOf(engine()).setInt(keys::kTimeAttackDistance, distance);
    SelectModeCarrier(kTimeAttackMode);
}

// Stores just the mode and leaves the other race settings in the profile as they stand, unlike
// SelectMode, which resets them.
void KV_MainMenuHandler::SelectModeCarrier(int modeIndex) {
    profileOf(engine()).setInt(keys::kSelectedModeIndex, modeIndex);
    startQuickRace();
}

void KV_MainMenuHandler::startQuickRace() {
    EnableMenu(sceneSelectionMenu.get());
    // The upper bound is exclusive, so 1 is added to include the last race scene: scenes 2 to 9
    // need a range of 2 to 10.
    SelectScene(engine().random().range(kFirstRaceScene, kLastRaceScene + 1));
}

void KV_MainMenuHandler::SelectScene(int buildIndex) {
    // A second press while the bar fills would queue a second switch behind the first.
    if (pendingLoad_) {
        engine::Log::warning("Main menu: scene " + std::to_string(pendingLoad_->buildIndex()) +
                             " is already loading; ignoring scene " + std::to_string(buildIndex));
        return;
    }
    // Stored before the loading screen opens, so the race gets the car displayed at this moment.
    // The callers open sceneSelectionMenu first, which has already exchanged an unowned car.
    profileOf(engine()).setInt(keys::kSelectedPlayerCarIndex, carIndex);
    EnableMenu(loadingScreen.get());
    // This is kept after the load completes, which is why the guard above lets one handler start a
    // single load.
    pendingLoad_ = engine().loadSceneAsync(buildIndex);
}

// Writes the same settings as SelectMode(0), but takes the scene from the caller, since both
// players of a duel must land in the same one.
void KV_MainMenuHandler::SelectModeMulti(int buildIndex) {
    Profile profile = profileOf(engine());
    profile.setInt(keys::kIsOneWay, 0);
    profile.setFloat(keys::kEscapeSpeedLimit, kQuickRaceEscapeSpeedLimit);
    profile.setInt(keys::kEkCoin, 0);
    profile.setInt(keys::kTimeAttackDistance, 0);
    profile.setInt(keys::kSelectedModeIndex, 0);
    EnableMenu(sceneSelectionMenu.get());
    SelectScene(buildIndex);
}

void KV_MainMenuHandler::BestScores() {
    const Profile profile = profileOf(engine());
    const auto show = [&profile](const engine::Ref<engine::Text>& text, std::string_view key) {
        setText(text, kBestScorePrefix + std::to_string(profile.getInt(key)));
    };
    show(bestScoreOneWay, keys::kBestScoreOneWay);
    show(bestScoreTwoWay, keys::kBestScoreTwoWay);
    show(bestScoreTimeLeft, keys::kBestScoreTimeAttack);
    show(bestScoreBomb, keys::kBestScoreBomb);
}

// The new distances go to the live car first, and saveStoredTuning then saves from that car, so
// the setters have to run before it.
void KV_MainMenuHandler::SetSusp(float front, float rear) {
    platform::vehicle::VehicleController* car = currentCar.get();
    if (!car) {
        return;
    }
    car->setFrontSuspensionDistance(front);
    car->setRearSuspensionDistance(rear);
    platform::vehicle::saveStoredTuning(*car);
}

void KV_MainMenuHandler::SetCamber(float front, float rear) {
    platform::vehicle::VehicleController* car = currentCar.get();
    if (!car) {
        return;
    }
    car->setFrontCamber(front);
    car->setRearCamber(rear);
    platform::vehicle::saveStoredTuning(*car);
    // The applier is looked up by carIndex in the list that runs parallel to the cars; a car
    // without one keeps the new camber but is not set down again.
    const auto index = static_cast<std::size_t>(carIndex);
    if (KV_ModApplier* applier =
            index < currentModAppliers.size() ? currentModAppliers[index].get() : nullptr) {
        // Re-enabling re-applies every modification and sets the car back on the ground.
        applier->setEnabled(false);
        applier->setEnabled(true);
    }
}

void KV_MainMenuHandler::_Rateus() {
    engine().openUrl(storePages.gamePage);
}

void KV_MainMenuHandler::rateApp() {
    engine().openUrl(storePages.secondPage);
}

void KV_MainMenuHandler::_MoreGames() {
    engine().openUrl(storePages.developerPage);
}

void KV_MainMenuHandler::_ShowFakeLoading(bool interstitialAfter) {
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->showLoadingOverlay(interstitialAfter);
    }
}

void KV_MainMenuHandler::QuitGame() {
    engine().quit();
}

bool KV_MainMenuHandler::isOwned(int index) const {
    return profileOf(engine()).getInt(keys::carKey(carPrefix(index), keys::kOwned)) == 1;
}

int KV_MainMenuHandler::carCount() const {
    return static_cast<int>(catalogue().size());
}

std::string KV_MainMenuHandler::carPrefix(int index) const {
    const auto* entry = racing::KV_PlayerCars::Instance().carAt(index);
    return entry ? keys::carKeyPrefix(entry->playerCar) : std::string();
}

// The level comes from a component on the menu's own entity. Without it the level counts as 0, so
// a car that asks for level 1 or more cannot be bought.
int KV_MainMenuHandler::playerLevel() const {
    const auto* levels = entity().getComponent<QM_ExpSystem>();
    return levels ? levels->expLevel : 0;
}

}  // namespace game
