#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneLoad.hpp"
#include "game/garage/KV_ModApplier.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace engine {
class AudioSource;
class Slider;
class Text;
}  // namespace engine

namespace game {

/// The store pages the menu opens; configuration, so a release can point them elsewhere.
struct StorePages {
    std::string gamePage = "https://play.google.com/store/apps/details?id=com.zentrik.rushline";
    std::string secondPage = "https://play.google.com/store/apps/details?id=com.zentrik.rushline2";
    std::string developerPage = "https://play.google.com/store/apps/dev?id=zentrik";
};

/// The main menu's controller: shows the catalogue's cars in the garage, lets the player browse,
/// buy and select them, switches the menu's panels and starts quick races on a random race scene
/// behind a loading bar.
class KV_MainMenuHandler : public engine::Behaviour {
public:
    /// The menu scene's handler, found on first use and cached; nullptr outside the menu.
    [[nodiscard]] static KV_MainMenuHandler* Instance(engine::Engine& engine);

    /// Browse to the next or previous car, wrapping around the catalogue.
    void PositiveCarIndex();
    void NegativeCarIndex();
    /// Buys the displayed car when coins and level suffice, else shows why not.
    void BuyCar();
    /// Keeps the displayed car as the race car.
    void SelectCar();
    /// Shows `panel` alone, or hides it when it is already shown. Leaving an unowned car on
    /// display first returns to the last owned one.
    void EnableMenu(engine::Entity* panel);
    /// A quick race of mode 0 to 3 on a random race scene.
    void SelectMode(int modeIndex);
    /// A quick time attack to `distance` metres on a random race scene.
    void TimeAttackDistance(int distance);
    /// The career's time attack and combo start: stores the finish distance (0 for none), then
    /// starts mode 2 as `SelectModeCarrier` does.
    void TimeAttackDistanceCarrier(int distance);
    /// The career's start: stores the mode and loads a random race scene behind the loading bar.
    void SelectModeCarrier(int modeIndex);
    /// Keeps the displayed car as the selected car and loads `buildIndex` behind the loading bar.
    void SelectScene(int buildIndex);
    /// Starts a duel's race: a plain one-way race in the room's scene `buildIndex`.
    void SelectModeMulti(int buildIndex);
    /// Fills the four best-score texts.
    void BestScores();
    /// Applies a suspension-distance or camber pair to the displayed car and stores its tuning.
    void SetSusp(float front, float rear);
    void SetCamber(float front, float rear);
    /// Open the game's store page, the second page and the developer's page.
    void _Rateus();
    void rateApp();
    void _MoreGames();
    /// Asks the advertising service for its timed loading panel.
    void _ShowFakeLoading(bool interstitialAfter);
    void QuitGame();

    /// True when the player owns car `index` of the catalogue.
    [[nodiscard]] bool isOwned(int index) const;
    /// The scene load this menu started, or nullptr.
    [[nodiscard]] const std::shared_ptr<engine::SceneLoad>& pendingLoad() const {
        return pendingLoad_;
    }

    engine::Ref<engine::Entity> carSpawnLocation;

    engine::Ref<engine::Entity> mainMenu;
    engine::Ref<engine::Entity> optionsMenu;
    engine::Ref<engine::Entity> carSelectionMenu;
    engine::Ref<engine::Entity> modsSelectionMenu;
    engine::Ref<engine::Entity> sceneSelectionMenu;
    engine::Ref<engine::Entity> creditsMenu;
    engine::Ref<engine::Entity> garageMenu;
    engine::Ref<engine::Entity> carrierMenu;
    engine::Ref<engine::Entity> LuckyWheelMenu;
    engine::Ref<engine::Entity> getCoinsMenu;
    engine::Ref<engine::Entity> loadingScreen;
    engine::Ref<engine::Slider> loadingBar;

    engine::Ref<engine::Text> currency;
    engine::Ref<engine::Text> token;
    engine::Ref<engine::Text> carName;
    engine::Ref<engine::Text> carPrice;
    engine::Ref<engine::Text> carExp;
    engine::Ref<engine::Text> bestScoreOneWay;
    engine::Ref<engine::Text> bestScoreTwoWay;
    engine::Ref<engine::Text> bestScoreTimeLeft;
    engine::Ref<engine::Text> bestScoreBomb;

    engine::Ref<engine::Entity> buyCarButton;
    engine::Ref<engine::Entity> selectCarButton;
    engine::Ref<engine::Entity> modCarPanel;
    engine::Ref<engine::Entity> carLock;
    engine::Ref<engine::Entity> carCoinYes;
    engine::Ref<engine::Entity> carCoinNo;
    engine::Ref<engine::Entity> carExpYes;
    engine::Ref<engine::Entity> carExpNo;
    engine::Ref<engine::Entity> buyCarOkPanel;
    engine::Ref<engine::Entity> enoughMoneyPanel;
    engine::Ref<engine::Entity> enoughLvlPanel;

    StorePages storePages;

    /// One entry per catalogue car, in catalogue order; a car whose model failed to build stays
    /// empty.
    std::vector<engine::Ref<engine::Entity>> createdCars;
    std::vector<engine::Ref<platform::vehicle::VehicleController>> currentCarControllers;
    std::vector<engine::Ref<KV_ModApplier>> currentModAppliers;
    /// The displayed car.
    int carIndex = 0;
    /// The last owned car displayed before browsing away.
    int lastCurrentCar = 0;
    engine::Ref<platform::vehicle::VehicleController> currentCar;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    [[nodiscard]] int carCount() const;
    [[nodiscard]] std::string carPrefix(int index) const;
    [[nodiscard]] int playerLevel() const;
    [[nodiscard]] std::vector<engine::Ref<engine::Entity>> switchedPanels() const;
    void startMusic();
    void readSelectedCar();
    void createCars();
    void displayCar();
    void showOwnership(bool owned, int price, int requiredLevel);
    void placeCarsOnShow();
    void reopenPanelAfterRace();
    void showPanel(engine::Entity& panel);
    void browse(int step);
    void startQuickRace();

    std::shared_ptr<engine::SceneLoad> pendingLoad_;
    engine::Ref<engine::AudioSource> menuSoundtrack_;
    static inline engine::Ref<KV_MainMenuHandler> instance_;
};

}  // namespace game
