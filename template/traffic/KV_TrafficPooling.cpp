/*
 * Keeps a fixed set of cars circulating around the camera. The cars are built once, parked and
 * inactive; update() then re-places those outside the window around the camera, while
 * fixedUpdate() drives the active ones once the game has started. Placement and lane changes share
 * facesOncoming() and laneSpeed(), so both follow the same rules for direction and pace. Road,
 * race and camera are looked up on each use, and a missing one is logged once and leaves the
 * traffic idle or facing ahead.
 */
#include "template/traffic/KV_TrafficPooling.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "template/traffic/KV_TrafficCar.hpp"
#include "template/traffic/TrafficCarBuilder.hpp"
#include "template/traffic/TrafficLayer.hpp"

namespace racing {

namespace {

/// Where pool cars wait before their first placement: far enough behind that the first frame
/// with a camera re-places every one of them by the same rule as later on.
constexpr float kParkedBehind = 1000.0f;

}  // namespace

KV_TrafficPooling::KV_TrafficPooling(TrafficSettings settings) : settings_(settings.validated()) {}

std::vector<KV_TrafficCar*> KV_TrafficPooling::cars() const {
    std::vector<KV_TrafficCar*> live;
    for (const auto& car : cars_) {
        // A reference whose car no longer exists yields null and is left out, so the result can be
        // shorter than the configured car count.
        if (KV_TrafficCar* c = car.get()) {
            live.push_back(c);
        }
    }
    return live;
}

void KV_TrafficPooling::awake() {
    // Must come before buildCars(), which hands this layer to every car it builds.
    trafficLayer_ = TrafficLayer::fromProperties();
    buildCars();
}

void KV_TrafficPooling::buildCars() {
    const glm::vec3 parked = transform().position() - glm::vec3(0.0f, 0.0f, kParkedBehind);
    for (int index = 0; index < settings_.carCount; ++index) {
        // The cars become children of this entity, which is how a car finds its pool again when it
        // is asked to change lanes.
        KV_TrafficCar& car = TrafficCarBuilder::build(engine(), entity(), index, trafficLayer_,
                                                      settings_.mix, settings_.headlights);
        car.transform().setPosition(parked);
        car.entity().setActive(false);
        cars_.emplace_back(&car);
    }
}

const std::vector<float>* KV_TrafficPooling::lanes() {
    if (const KV_RoadPooling* road = road_.get(engine())) {
        // The pointer leads into the road's own list. Callers use it within one call and do not
        // store it.
        return &road->laneCenters();
    }
    if (!warnedNoRoad_) {
        engine::Log::warning("Traffic has no road in the scene to drive on; it stays parked");
        warnedNoRoad_ = true;
    }
    return nullptr;
}

RaceStatus* KV_TrafficPooling::race() {
    RaceStatus* status = race_.get(engine());
    if (!status && !warnedNoRace_) {
        engine::Log::warning("Traffic finds no race in the scene; it stands still, facing ahead");
        warnedNoRace_ = true;
    }
    return status;
}

void KV_TrafficPooling::update() {
    const engine::Entity* camera = camera_.get(engine());
    if (!camera) {
        if (!warnedNoCamera_) {
            engine::Log::warning("Traffic has no main camera to stream around; it stays put");
            warnedNoCamera_ = true;
        }
        return;
    }
    const std::vector<float>* laneList = lanes();
    if (!laneList || laneList->empty()) {
        return;
    }
    const float cameraZ = camera->transform().position().z;
    for (const auto& ref : cars_) {
        KV_TrafficCar* car = ref.get();
        if (!car) {
            continue;
        }
        const float ahead = car->transform().position().z - cameraZ;
        // With the camera at z = 1000, cars from 985 to 1325 are left alone. A re-placed car lands
        // between 1100 and 1299, well inside that window, so it is not moved again on the next
        // frame.
        if (ahead < -kBehindLimit || ahead > kAheadLimit) {
            replace(*car, cameraZ, *laneList);
        }
    }
}

void KV_TrafficPooling::fixedUpdate() {
    const RaceStatus* status = race();
    if (!status || !status->gameStarted()) {
        return;
    }
    const float deltaTime = engine().clock().fixedDeltaTime();
    for (const auto& ref : cars_) {
        KV_TrafficCar* car = ref.get();
        // A car hidden after an overlapping placement does not drive. It waits where it was put
        // until the camera's window has moved off it and update() places it afresh.
        if (car && car->entity().activeSelf()) {
            car->drive(deltaTime);
        }
    }
}

void KV_TrafficPooling::replace(KV_TrafficCar& car, float cameraZ,
                                const std::vector<float>& laneList) {
    car.entity().setActive(true);
    auto& random = engine().random();
    const int lane = random.range(0, static_cast<int>(laneList.size()));
    // The upper bound of an integer range is exclusive, hence the + 1 here and the plain list size
    // for the lane above.
    const int distance = random.range(kNearestPlacement, kFarthestPlacement + 1);
    const float laneX = laneList[static_cast<std::size_t>(lane)];
    const bool oncoming = facesOncoming(laneX);
    // A spread of 0.1 gives a factor between 0.9 and 1.1 on the lane's speed.
    const float spread = random.range(1.0f - settings_.speedSpread, 1.0f + settings_.speedSpread);
    const float y = transform().position().y;
    car.place(lane, {laneX, y, cameraZ + static_cast<float>(distance)}, oncoming,
              laneSpeed(laneList, lane, oncoming) * spread);
    // Checked after place(), because the test reads the car's new position. There is no second
    // try: a car that lands on another is hidden until its next placement.
    if (overlapsAnother(car)) {
        car.entity().setActive(false);
    }
}

bool KV_TrafficPooling::facesOncoming(float laneX) {
    const RaceStatus* status = race();
    if (!status) {
        return false;
    }
    const KV_RoadPooling* road = road_.get(engine());
    // Four lanes split at 0, so the centres at -5.25 and -1.75 count as oncoming. Without a road
    // the split is also 0.
    const bool bySide = laneX < (road ? road->settings().oncomingEdge() : 0.0f);
    switch (status->trafficMode()) {
        case TrafficMode::OneWay:
        case TrafficMode::FreeRide:
            return false;
        case TrafficMode::TwoWay:
            return bySide;
        case TrafficMode::TimeAttack:
        case TrafficMode::Bomb:
            // These modes do not fix the direction themselves; the race status decides between
            // one-way and split lanes.
            return status->isOneWay() ? false : bySide;
    }
    return false;
}

float KV_TrafficPooling::laneSpeed(const std::vector<float>& laneList, int lane, bool oncoming) {
    // The driver's own left-to-right order: a car facing the player has its left at +x.
    const auto across = [oncoming](float x) { return oncoming ? -x : x; };
    const float own = across(laneList[static_cast<std::size_t>(lane)]);
    int sameWay = 0;
    int leftOfIt = 0;
    for (const float x : laneList) {
        if (facesOncoming(x) != oncoming) {
            continue;
        }
        ++sameWay;
        if (across(x) < own) {
            ++leftOfIt;
        }
    }
    // Position among the lanes of the same direction, 0 for the driver's leftmost and 1 for the
    // rightmost. On a two-way road with centres -5.25, -1.75, 1.75 and 5.25, the lane at 5.25 has
    // one of two lanes to its left and gets 1, the slow speed; 1.75 and the mirrored -1.75 get 0.
    // A single lane also gets 0, which avoids dividing by zero.
    const float rightward =
        sameWay > 1 ? static_cast<float>(leftOfIt) / static_cast<float>(sameWay - 1) : 0.0f;
    return settings_.fastLaneSpeed +
           (settings_.slowLaneSpeed - settings_.fastLaneSpeed) * rightward;
}

bool KV_TrafficPooling::overlapsAnother(const KV_TrafficCar& car) const {
    const glm::vec3 position = car.transform().position();
    for (const auto& ref : cars_) {
        const KV_TrafficCar* other = ref.get();
        if (!other || other == &car || !other->entity().activeSelf()) {
            continue;
        }
        const glm::vec3 offset = other->transform().position() - position;
        // Half of both footprints together is the distance at which the boxes just touch, and
        // touching does not count. Two cars 4.6 m long in one lane overlap when their centres are
        // less than 4.6 m apart. The footprint's y is the length along z.
        const glm::vec2 reach = 0.5f * (car.footprint() + other->footprint());
        if (std::abs(offset.x) < reach.x && std::abs(offset.z) < reach.y) {
            return true;
        }
    }
    return false;
}

bool KV_TrafficPooling::changeLanes(KV_TrafficCar& car) {
    const std::vector<float>* laneList = lanes();
    if (!laneList || car.changingLanes()) {
        return false;
    }
    const int count = static_cast<int>(laneList->size());
    // The stored lane number indexes the road's current list below, so it has to fit that list.
    if (car.lane() < 0 || car.lane() >= count) {
        return false;
    }
    std::vector<int> candidates;
    for (const int lane : {car.lane() - 1, car.lane() + 1}) {
        if (lane >= 0 && lane < count &&
            facesOncoming((*laneList)[static_cast<std::size_t>(lane)]) == car.oncoming()) {
            candidates.push_back(lane);
        }
    }
    if (candidates.empty()) {
        return false;
    }
    const int target = candidates[static_cast<std::size_t>(
        engine().random().range(0, static_cast<int>(candidates.size())))];
    const float ownLaneSpeed = laneSpeed(*laneList, car.lane(), car.oncoming());
    // Keeps the car's own variation when it takes on the new lane's speed: 22 in a lane of 20 is a
    // pace of 1.1, so a lane of 25 gives 27.5. Worked out before beginLaneChange(), which
    // overwrites both lane and speed.
    const float keepPace = ownLaneSpeed > 0.0f ? car.speed() / ownLaneSpeed : 1.0f;
    car.beginLaneChange(target, (*laneList)[static_cast<std::size_t>(target)],
                        settings_.laneChangeSeconds,
                        laneSpeed(*laneList, target, car.oncoming()) * keepPace);
    return true;
}

}  // namespace racing
