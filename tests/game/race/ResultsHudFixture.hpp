/*
 * Builds a race scene with a full HUD and results panel, so that tests can read what the game
 * writes into them. SetUp() registers a scene builder, and the work happens each time that scene
 * loads: first the race, then the HUD on the gameplay canvas, then the results on the game-over
 * canvas. The members pointing into the scene are filled during that build, so they are of use
 * only after a race has been started and are replaced by the next load.
 */
#pragma once

#include <string>

#include "RaceFixture.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "game/race/KV_GameOverPanel.hpp"
#include "game/rewards/QM_ExpSystem.hpp"
#include "template/animations/KV_ButtonSlideAnimation.hpp"
#include "template/animations/KV_CountAnimation.hpp"

namespace testing_support {

/// The race fixture with the HUD's labels and panels on the gameplay panel and the results panel
/// with its experience line on the game-over panel. The total-money row slides in and counts up;
/// the other labels show what the panel writes.
class ResultsHudFixture : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        // Runs on each load of the scene, not here. buildRace() has to come first, because the
        // other two attach their elements to the canvases of the controller.
        engine.scenes().add(kRaceScene, "Race3", [this](engine::Engine& e) {
            buildRace(e);
            buildHud(e);
            buildResults(e);
        });
    }

    /// A UI element with a rectangle at `at`.
    static engine::Entity& element(engine::Engine& e, const std::string& name,
                                   engine::Entity& parent, glm::vec2 at = {0.0f, 0.0f}) {
        auto& entity = e.createEntity(name, &parent);
        entity.addComponent<engine::RectTransform>().setAnchoredPosition(at);
        return entity;
    }
    // The dash is a text the tests never expect, so a label nobody wrote to stands out.
    static engine::Text& label(engine::Engine& e, const std::string& name, engine::Entity& parent) {
        return element(e, name, parent).addComponent<engine::Text>("-");
    }
    /// A panel image at `at` with a value label on it.
    static engine::Text& panelLabel(engine::Engine& e, const std::string& name,
                                    engine::Entity& parent, glm::vec2 at) {
        // The image and position sit on the parent and the label is its child, so moving or hiding
        // the panel takes the label along.
        auto& panel = element(e, name + "Panel", parent, at);
        panel.addComponent<engine::Image>();
        return label(e, name, panel);
    }

    void buildHud(engine::Engine& e) {
        engine::Entity& gameplay = *controller->gameplayCanvas.get();
        // The display component is already on the canvas; this method just gives it the elements
        // to write to.
        hud = gameplay.getComponent<game::RaceDashboardDisplay>();
        hud->score = &label(e, "Score", gameplay);
        hud->speed = &label(e, "Speed", gameplay);
        hud->distance = &label(e, "Distance", gameplay);
        hud->timeLeft = &panelLabel(e, "Time", gameplay, {0.0f, -60.0f});
        hud->combo = &panelLabel(e, "Combo", gameplay, kComboRest);
        hud->highSpeed = &panelLabel(e, "HighSpeed", gameplay, kHighSpeedRest);
        hud->oppositeDirection =
            &panelLabel(e, "OppositeDirection", gameplay, kOppositeDirectionRest);
        hud->devir = &element(e, "Needle", gameplay).addComponent<engine::Image>();
        // Starts at a height that none of the tested leads produces, so a correct position proves
        // that the display moved it.
        auto& pursuer = element(e, "Pursuer", gameplay, {30.0f, -500.0f});
        hud->polis = &pursuer.addComponent<engine::Image>();
        // Not assigned to the display, which has to find the source on the pursuer's own entity;
        // the member is for the tests to read the volume.
        siren = &pursuer.addComponent<engine::AudioSource>();
        auto& badge = element(e, "Badge", gameplay);
        hud->polisIcon = &badge.addComponent<engine::Image>();
        // Likewise not handed over: the display has to reach this label through the badge it sits
        // under.
        badgeText = &label(e, "Text", badge);
        hud->bombSlider = &element(e, "Lead", gameplay).addComponent<engine::Slider>();
    }

    void buildResults(engine::Engine& e) {
        engine::Entity& gameOver = *controller->gameoverCanvas.get();
        results = &gameOver.addComponent<game::KV_GameOverPanel>();
        experience = &gameOver.addComponent<game::QM_ExpSystem>();
        // Held still, so only the panel's own refresh can change the experience line.
        experience->setEnabled(false);
        auto& content = element(e, "Content", gameOver);
        // Starts hidden, so that its becoming active marks the moment the results appear.
        content.setActive(false);
        results->content = &content;
        // Holds content by reference and must not outlive this method; it serves to fill the plain
        // labels below.
        auto text = [&](const std::string& name) { return &label(e, name, content); };
        results->totalScore = text("Score");
        results->totalToken = text("Token");
        results->totalDistance = text("Distance");
        results->totalNearMiss = text("NearMiss");
        results->totalOverspeed = text("Overspeed");
        results->totalOppositeDirection = text("OppositeDirection");
        results->totalDistanceMoney = text("DistanceMoney");
        results->totalNearMissMoney = text("NearMissMoney");
        results->totalOverspeedMoney = text("OverspeedMoney");
        results->totalOppositeDirectionMoney = text("OppositeDirectionMoney");
        auto& moneyRow = element(e, "MoneyRow", content);
        // The slide belongs to the row and the count to the label inside it, so the row can move
        // while the number on it changes separately.
        moneyRow.addComponent<racing::KV_ButtonSlideAnimation>();
        results->totalMoney = &label(e, "Money", moneyRow);
        totalMoneyCount = &results->totalMoney->entity().addComponent<racing::KV_CountAnimation>();
        experience->expSlider = &element(e, "ExpSlider", content).addComponent<engine::Slider>();
        experience->expText = text("ExpText");
        experience->expLvlText = text("ExpLevel");
    }

    // Dereferences the panel's content, so call it after the race scene has been loaded.
    engine::Entity& content() { return *results->content.get(); }

    // Where the three sliding panels stand when in view; the slide tests add their offsets to
    // these.
    static constexpr glm::vec2 kComboRest{100.0f, 60.0f};
    static constexpr glm::vec2 kHighSpeedRest{-150.0f, 60.0f};
    static constexpr glm::vec2 kOppositeDirectionRest{150.0f, -40.0f};

    // Non-owning pointers into the loaded scene, null until the first load. Loading again sets
    // them to new objects, so copies taken earlier must not be used.
    game::RaceDashboardDisplay* hud = nullptr;
    engine::AudioSource* siren = nullptr;
    engine::Text* badgeText = nullptr;
    game::KV_GameOverPanel* results = nullptr;
    game::QM_ExpSystem* experience = nullptr;
    racing::KV_CountAnimation* totalMoneyCount = nullptr;
};

}  // namespace testing_support
