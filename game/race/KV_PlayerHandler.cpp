/*
 * Measures one run of the car and pays for it when it ends. Each frame after the countdown adds up
 * distance, score, high-speed and oncoming time and then applies the mode's own rule; each physics
 * step looks for near misses with side rays. Time, bomb, combo goal, crash and finish lead to
 * OnGameOver(), which announces the end, stops the car and pays. timeLeft and bombHealth decide
 * win or loss there, so a losing path has to bring them to 0 before the call.
 */
#include "game/race/KV_PlayerHandler.hpp"

#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/RaceDashboardDisplay.hpp"
#include "game/race/RunRules.hpp"
#include "game/services/Achievements.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/road/KV_RoadPooling.hpp"

namespace game {
namespace {

constexpr float kSideRayLength = 2.0f;
constexpr float kAheadRayLength = 40.0f;
constexpr float kComboWindowSeconds = 2.0f;
constexpr float kStuckSpeed = 5.0f;
constexpr float kRoadHalfWidth = 10.0f;

const racing::KV_VantorroProperties& properties() {
    return racing::KV_VantorroProperties::Instance();
}

// A layer mask, not a layer index: the rays take it as it is, while a collision's layer has to be
// shifted into a bit before comparing.
std::uint32_t trafficMask() {
    return static_cast<std::uint32_t>(properties().trafficCarsLayer);
}

}  // namespace

bool KV_PlayerHandler::gameStarted() const {
    const KV_GamePlayHandler* race = controller();
    return race && race->gameStarted;
}

int KV_PlayerHandler::minimumSpeedForGainScore() const {
    return properties()._minimumSpeedForGainScore;
}

int KV_PlayerHandler::minimumSpeedForHighSpeed() const {
    return properties()._minimumSpeedForHighSpeed;
}

KV_GamePlayHandler* KV_PlayerHandler::controller() const {
    return KV_GamePlayHandler::instance(engine());
}

Mode KV_PlayerHandler::mode() const {
    const KV_GamePlayHandler* race = controller();
    return race ? race->mode : Mode::OneWay;
}

void KV_PlayerHandler::awake() {
    // A scene without a dashboard has no race to measure: the component switches itself off and
    // leaves its references unset.
    if (!engine().findObjectOfType<RaceDashboardDisplay>(true)) {
        setEnabled(false);
        return;
    }
    carController = entity().getComponentInParent<platform::vehicle::VehicleController>();
    roadPooling = engine().findObjectOfType<racing::KV_RoadPooling>(true);
    rigid = entity().getComponent<engine::RigidBody>();
    timeLeft = profileOf(engine()).getFloat(keys::kTimeAttackTime);
}

void KV_PlayerHandler::onEnable() {
    // Raised before the engine starts; the race controller answers by taking away control through
    // carController, which awake() has to have found by then.
    OnPlayerSpawned.raise(*this);
    if (auto* car = carController.get(); car && !car->engineRunning()) {
        car->startEngine();
    }
}

void KV_PlayerHandler::update() {
    if (gameOver || !gameStarted()) {
        return;
    }
    measure(engine().clock().deltaTime());
}

void KV_PlayerHandler::measure(float deltaTime) {
    if (auto* car = carController.get()) {
        speed = car->speed();
    }
    const glm::vec3 position = transform().position();
    // World units to kilometres: a move of 25 units in one frame adds 0.025.
    distance += glm::length(position - previousPosition) / 1000.0f;
    previousPosition = position;
    if (speed >= static_cast<float>(minimumSpeedForGainScore())) {
        // At a steady speed of 100 this adds 100 * 0.05 = 5 points per second.
        score += speed * deltaTime * 0.05f;
    }
    const auto highSpeed = static_cast<float>(minimumSpeedForHighSpeed());
    if (speed >= highSpeed) {
        highSpeedCurrent += deltaTime;
        highSpeedTotal += deltaTime;
    } else {
        highSpeedCurrent = 0.0f;
    }
    // The key's 1 stands for a two-way road, in line with the race controller, where 0 sets
    // isOneWay.
    const bool twoWayRoad = profileOf(engine()).getInt(keys::kIsOneWay) == 1;
    if (speed >= highSpeed * 0.5f && onOncomingSide(position.x) && twoWayRoad) {
        opposideDirectionCurrent += deltaTime;
        opposideDirectionTotal += deltaTime;
    } else {
        opposideDirectionCurrent = 0.0f;
    }
    if (mode() == Mode::TimeAttack) {
        timeLeft -= deltaTime;
        if (timeLeft < 0.0f) {
            // Set to exactly 0 before the call, because pay() takes a value above 0 as a win.
            timeLeft = 0.0f;
            OnGameOver(1.0f);
        }
    }
    comboTime += deltaTime;
    if (mode() == Mode::Bomb) {
        escape(deltaTime);
    }
    if (comboTime >= kComboWindowSeconds) {
        combo = 0;
    }
    CheckStatus();
}

bool KV_PlayerHandler::onOncomingSide(float x) const {
    const racing::KV_RoadPooling* road = roadPooling.get();
    return x < (road ? road->settings().oncomingEdge() : 0.0f);
}

void KV_PlayerHandler::escape(float deltaTime) {
    const float limit = profileOf(engine()).getFloat(keys::kEscapeSpeedLimit);
    const auto step = run_rules::escapeStep(bombHealth, bombTriggered, speed, limit, deltaTime);
    bombHealth = step.bombHealth;
    // Latches the start of the escape and asks the race controller, through polisFinish, to put
    // the finish ahead of the car.
    if (step.triggeredNow) {
        bombTriggered = true;
        polisFinish = true;
    }
    if (bombHealth <= 0.0f) {
        bombHealth = 0.0f;
        explode();
        OnGameOver(1.0f);
    } else if (bombHealth > 100.0f) {
        bombHealth = 100.0f;
    }
}

void KV_PlayerHandler::explode() {
    engine().instantiate(properties().explosionEffect, transform().position(),
                         transform().rotation());
    if (auto* body = rigid.get()) {
        // A kinematic body also makes CheckStatus() return early, so the wreck is not put back on
        // the road.
        body->setKinematic(true);
    }
}

void KV_PlayerHandler::fixedUpdate() {
    if (gameOver || !gameStarted()) {
        return;
    }
    CheckNearMiss();
}

void KV_PlayerHandler::CheckNearMiss() {
    auto* car = carController.get();
    auto* physics = engine().findModule<engine::Physics>();
    if (!car || !physics || !car->centerOfMassPoint()) {
        return;
    }
    const glm::vec3 origin = car->centerOfMassPoint()->transform().position();
    bool ended = false;
    checkSide(origin, -transform().right(), currentTrafficCarNameLeft, Side::Left, ended);
    if (ended) {
        return;
    }
    checkSide(origin, transform().right(), currentTrafficCarNameRight, Side::Right, ended);
    if (ended) {
        return;
    }
    const auto ahead =
        physics->raycast(origin, transform().forward(), kAheadRayLength, trafficMask());
    // The nearest traffic car within 40 units gets the message only while the high beams are on.
    if (ahead && car->highBeamHeadlightsOn()) {
        ahead->entity->sendMessage("ChangeLines");
    }
}

// A near miss counts when the ray loses a car, not when it finds one: five steps beside the same
// car and then a gap give one near miss, if the speed is high enough. A second car that follows
// without a gap just replaces the name, so the pair counts once.
void KV_PlayerHandler::checkSide(const glm::vec3& origin, const glm::vec3& direction,
                                 std::optional<std::string>& current, Side side, bool& ended) {
    auto* physics = engine().findModule<engine::Physics>();
    if (const auto hit = physics->raycast(origin, direction, kSideRayLength, trafficMask())) {
        current = hit->entity->name();
        return;
    }
    if (current && speed > static_cast<float>(minimumSpeedForGainScore())) {
        nearMiss(side);
    }
    current.reset();
    ended = comboGoalReached();
}

void KV_PlayerHandler::nearMiss(Side side) {
    ++combo;
    ++nearMisses;
    comboTime = 0.0f;
    maxCombo = std::max(maxCombo, combo);
    const float bonus = run_rules::nearMissBonus(combo);
    score += bonus;
    OnNearMiss.raise(*this, static_cast<int>(bonus), side);
    Profile profile = profileOf(engine());
    // Counted across runs in the profile: with 49 stored, this one is the 50th and reports the
    // achievement.
    const int totalCombo = profile.getInt(keys::kTotalCombo) + 1;
    profile.setInt(keys::kTotalCombo, totalCombo);
    if (totalCombo >= 50) {
        comboSuccess();
    }
}

bool KV_PlayerHandler::comboGoalReached() {
    const int limit = profileOf(engine()).getInt(keys::kComboLimit);
    // Equality is enough, since checkSide() asks after each single step of combo. finish keeps the
    // goal from firing twice and stops a later crash from zeroing timeLeft.
    if (limit == 0 || mode() != Mode::TimeAttack || combo != limit || finish) {
        return false;
    }
    finish = true;
    OnGameOver(1.0f);
    engine::Log::info("");
    return true;
}

void KV_PlayerHandler::onCollisionEnter(const engine::Collision& collision) {
    combo = 0;
    const float impact = glm::length(collision.relativeVelocity);
    if (impact < static_cast<float>(properties()._minimumCollisionForGameOver)) {
        return;
    }
    const std::uint32_t layerBit = 1u << static_cast<unsigned>(collision.entity().layer());
    // Equality needs the mask to hold exactly one layer; layer 9, for example, gives bit 512.
    if (layerBit != trafficMask()) {
        return;
    }
    if (mode() == Mode::Bomb) {
        // An impact of 30 takes off 15; the next escape() decides whether the bomb goes off.
        bombHealth -= impact * 0.5f;
        return;
    }
    // Makes the crash a loss in pay(), unless the goal was reached before it.
    if (mode() == Mode::TimeAttack && !finish) {
        timeLeft = 0.0f;
    }
    if (auto* body = rigid.get()) {
        body->setKinematic(true);
    }
    OnGameOver(1.0f);
}

void KV_PlayerHandler::onTriggerEnter(engine::Collider& other) {
    const Mode m = mode();
    // Before an escape has begun its finish is out of play: it counts only once the car has
    // gone above the limit and the marker has been put ahead of it.
    const bool inPlay = m == Mode::TimeAttack || (m == Mode::Bomb && bombTriggered);
    // The finish is recognised by its entity name, so renaming that object would keep it from
    // ending the run.
    if (inPlay && other.entity().name() == "Finish" && !finish) {
        finish = true;
        OnGameOver(1.0f);
    }
}

// Puts a car that is too slow, or more than 10 units off centre sideways or in height, back on the
// road: from x = 14, z = 500 it goes to (0, 2, 510). A kinematic body is left alone, so a crashed
// car stays where it stopped.
void KV_PlayerHandler::CheckStatus() {
    auto* body = rigid.get();
    if (!roadPooling.alive() || (body && body->isKinematic()) || (controller() && !gameStarted())) {
        return;
    }
    const glm::vec3 position = transform().position();
    if (speed >= kStuckSpeed && std::abs(position.x) <= kRoadHalfWidth &&
        std::abs(position.y) <= kRoadHalfWidth) {
        return;
    }
    const glm::vec3 placed(0.0f, 2.0f, position.z + 10.0f);
    transform().setPosition(placed);
    transform().setRotation(glm::quat(1, 0, 0, 0));
    if (body) {
        body->movePosition(placed);
        body->moveRotation(glm::quat(1, 0, 0, 0));
        body->setAngularVelocity(glm::vec3(0.0f));
        body->setVelocity(glm::vec3(0.0f, 0.0f, 10.0f));
    }
}

void KV_PlayerHandler::OnGameOver(float /*delayTime*/) {
    OnPlayerDied.raise(*this);
    gameOver = true;
    stop();
    // Later endings of the same run return here, so the money is paid once.
    if (q) {
        return;
    }
    q = true;
    pay();
}

void KV_PlayerHandler::stop() {
    if (auto* car = carController.get()) {
        car->setCanControl(false);
        car->stopEngine();
    }
}

void KV_PlayerHandler::pay() {
    const auto& p = properties();
    const run_rules::MoneyRates rates{p._totalDistanceMoneyMP, p._totalNearMissMoneyMP,
                                      p._totalOverspeedMoneyMP, p._totalOppositeDirectionMP};
    const run_rules::RunMeasures measures{distance, nearMisses, highSpeedTotal,
                                          opposideDirectionTotal};
    const int base = run_rules::baseMoney(measures, rates).total();
    Profile profile = profileOf(engine());
    const int bonus = profile.getInt(keys::kEkCoin);
    const Mode m = mode();
    // The race controller applies the same test when it titles the results.
    const bool won =
        (m == Mode::TimeAttack && timeLeft > 0.0f) || (m == Mode::Bomb && bombHealth > 0.0f);
    bonusOnOffer = bonus != 0;
    missionBonus = bonusOnOffer && won ? bonus : 0;
    money = base + missionBonus;
    if (missionBonus != 0) {
        // Integer division: a won 800 leaves 100 for the next win, and a bonus below 8 leaves 0.
        profile.setInt(keys::kEkCoin, bonus / 8);
    }
    engine::Log::info(std::to_string(money));
    tokenForGame = run_rules::tokensForDistance(distance);
    // A base of 300 with a bonus of 800 makes money 1100, which is added to both currency and
    // experience.
    profile.setInt(keys::kCurrency, profile.getInt(keys::kCurrency) + money);
    profile.setInt(keys::kExp, profile.getInt(keys::kExp) + money);
    profile.setInt(keys::kToken, profile.getInt(keys::kToken) + tokenForGame);
    const float totalDistance = profile.getFloat(keys::kTotalDistance) + distance;
    profile.setFloat(keys::kTotalDistance, totalDistance);
    // Kilometres over all runs: 9.6 stored plus 0.5 now is 10.1 and passes.
    if (totalDistance >= 10.0f) {
        distanceSuccess();
    }
}

void KV_PlayerHandler::distanceSuccess() {
    reportAchievement(engine(), Achievement::Distance);
}

void KV_PlayerHandler::comboSuccess() {
    reportAchievement(engine(), Achievement::Combo);
}

}  // namespace game
