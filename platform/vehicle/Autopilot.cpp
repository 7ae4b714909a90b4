#include "platform/vehicle/Autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"

namespace platform::vehicle {
namespace {

constexpr float kNoCar = std::numeric_limits<float>::infinity();
// A traffic car whose centre is within this many metres along the road is alongside.
constexpr float kAlongside = 7.0f;
// Traffic this far behind is watched too, for a lane change into the path of a faster car.
constexpr float kLookBehind = 30.0f;
// Each lane is scanned this share of the lane spacing to either side of its centre.
constexpr float kLaneScanShare = 0.4f;
// A car counts in a lane when any of it is in that band. Gaps and "alongside" are reckoned for
// a car of this half size; longer traffic (a truck) counts as nearer by what it has more.
constexpr glm::vec2 kCarHalfSize{0.9f, 2.3f};
// The widest traffic's half width, for the one box the scan queries.
constexpr float kWidestHalfWidth = 1.3f;
constexpr float kSingleLaneWidth = 3.5f;
// The scan starts a little above the car's wheel mounts and reaches over a car's roof: the road
// below stays out of it, which spares the physics testing every road piece.
constexpr float kScanBottom = 0.2f;
constexpr float kScanHeight = 1.6f;
// Centre to centre, sideways, when passing close: about half a metre between the two cars.
constexpr float kNearMissSpacing = 2.3f;
// A near miss is lined up from this far ahead and held until the car is this far past.
constexpr float kNearMissFrom = 35.0f;
constexpr float kChainedNearMissFrom = 100.0f;
// Below a minimum speed and this margin over it, it drives flat out unless it must brake.
constexpr float kMinimumSpeedMargin = 8.0f;
constexpr float kNearMissPast = -4.0f;
// Lanes are weighed by the seconds until the car would close up on the traffic in them, so a
// slow car and an oncoming one are both seen in time. Closer than the minimum gap (centre to
// centre) is too close at any speed.
constexpr float kMinimumGap = 12.0f;
constexpr float kSafeSeconds = 2.5f;
// A lane is only worth changing to when it is clearly emptier.
constexpr float kBetterSeconds = 1.0f;
// Closer in time than this in its own lane, it brakes.
constexpr float kBrakeSeconds = 1.2f;
constexpr float kSlowestClosing = 0.5f;
// Following slower traffic never looks like closing on it, so a car held up this close behind
// traffic slower than this share of its cruise heads for the lane that will soon have the most
// room (the gap in this many seconds), if that is this much more.
constexpr float kHeldUpWithin = 60.0f;
constexpr float kHeldUpShare = 0.8f;
constexpr float kRoomSeconds = 3.0f;
constexpr float kWorthPassingFor = 20.0f;
// Steering: the sideways speed asked for per metre off the target, at most a lane-change pace,
// and the steering per metre a second of sideways speed still missing.
constexpr float kPositionGain = 1.2f;
constexpr float kMaxSidewaysSpeed = 5.0f;
constexpr float kSidewaysGain = 0.4f;
constexpr float kTopSpeedShare = 0.98f;
constexpr float kMetresPerSecondToKmh = 3.6f;
// Further sideways than this in one physics step, the car was moved, not driven.
constexpr float kJumpSideways = 1.5f;

float gapOf(const std::optional<float>& gap) {
    return gap.value_or(kNoCar);
}

}  // namespace

void Autopilot::setSettings(AutopilotSettings settings) {
    std::sort(settings.lanes.begin(), settings.lanes.end());
    settings_ = std::move(settings);
    random_.seed(settings_.seed);
    targetLane_ = -1;
    weighedCar_ = {};
    seekingNearMiss_ = false;
}

void Autopilot::start() {
    car_ = entity().getComponentInParent<VehicleController>();
    if (!car_) {
        engine::Log::warning("Autopilot on " + entity().name() +
                             " finds no vehicle controller to drive");
        return;
    }
    targetX_ = car_->transform().position().x;
    lastX_ = targetX_;
}

void Autopilot::fixedUpdate() {
    VehicleController* car = car_.get();
    if (!car || !car->rigidBody()) {
        return;
    }
    const float x = car->transform().position().x;
    const float speed = glm::dot(car->rigidBody()->velocity(), car->transform().forward());
    cruiseSpeed_ =
        std::min(settings_.cruiseSpeed, car->topSpeed() * kTopSpeedShare) / kMetresPerSecondToKmh;
    const std::vector<LaneView> view = lookAround(*car);
    // A car put back on the road (the race's stuck rule) starts over from the lane it is in.
    const bool jumped = std::abs(x - lastX_) > kJumpSideways;
    lastX_ = x;
    if ((targetLane_ < 0 || jumped) && !settings_.lanes.empty()) {
        targetLane_ = nearestLane(x);
    }
    switch (mode_) {
        case Mode::Cruise:
            chooseLane(view, speed, x);
            if (settings_.chainNearMisses) {
                seekTraffic(view, speed, x);
            }
            targetX_ = nearMissX(view, speed);
            break;
        case Mode::Crash:
            targetX_ = crashX(view, x);
            break;
        case Mode::Stop:
            if (targetLane_ >= 0) {
                targetX_ = settings_.lanes[static_cast<std::size_t>(targetLane_)];
            }
            break;
    }
    VehicleInput input = steerFor(*car, x);
    if (mode_ == Mode::Stop) {
        input.brake = 1.0f;
    } else if (mode_ == Mode::Crash) {
        input.throttle = 1.0f;
    } else {
        holdSpeed(*car, view, input);
    }
    car->setInputOverride(input);
}

void Autopilot::onDisable() {
    if (VehicleController* car = car_.get()) {
        car->clearInputOverride();
    }
}

std::vector<Autopilot::LaneView> Autopilot::lookAround(const VehicleController& car) const {
    const auto& lanes = settings_.lanes;
    std::vector<LaneView> view(lanes.size());
    auto* physics = engine().findModule<engine::Physics>();
    if (!physics || lanes.empty()) {
        return view;
    }
    float spacing = kSingleLaneWidth;
    for (std::size_t i = 1; i < lanes.size(); ++i) {
        spacing = std::min(spacing, lanes[i] - lanes[i - 1]);
    }
    // One box over the whole road, from the broad phase: traffic cars are boxes lined up with
    // the road, so their bounds are as good as their shapes.
    const glm::vec3 position = car.transform().position();
    const float band = kLaneScanShare * spacing;
    const float reach = band + kWidestHalfWidth;
    const glm::vec3 centre(0.5f * (lanes.front() + lanes.back()),
                           position.y + kScanBottom + 0.5f * kScanHeight,
                           position.z + 0.5f * (settings_.lookAhead - kLookBehind));
    const glm::vec3 halfSize(0.5f * (lanes.back() - lanes.front()) + reach, 0.5f * kScanHeight,
                             0.5f * (settings_.lookAhead + kLookBehind));
    for (engine::Collider* collider :
         physics->overlapBounds(centre - halfSize, centre + halfSize, settings_.trafficLayerMask)) {
        const engine::RigidBody* body = collider->attachedRigidBody();
        const engine::Entity& other = body ? body->entity() : collider->entity();
        if (&other == &car.entity() || other.isDescendantOf(car.entity())) {
            continue;
        }
        Sighting sighting{other.id(), other.transform().position(),
                          body ? body->velocity().z : 0.0f, kCarHalfSize};
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(collider)) {
            sighting.halfSize = 0.5f * glm::vec2(box->size().x, box->size().z);
        }
        for (std::size_t i = 0; i < lanes.size(); ++i) {
            if (std::abs(sighting.at.x - lanes[i]) < band + sighting.halfSize.x) {
                note(view[i], sighting, sighting.at.z - position.z);
            }
        }
    }
    return view;
}

void Autopilot::note(LaneView& lane, const Sighting& sighting, float centres) {
    const float longer = std::max(0.0f, sighting.halfSize.y - kCarHalfSize.y);
    lane.beside = lane.beside || std::abs(centres) < kAlongside + longer;
    const float along = centres > 0.0f ? std::max(0.0f, centres - longer) : centres;
    const float back = -centres - longer;
    if (back >= kAlongside && back < gapOf(lane.behind)) {
        lane.behind = back;
        lane.behindSpeed = sighting.speed;
    }
    if (along > kNearMissPast && along < gapOf(lane.gap)) {
        lane.gap = along;
        lane.aheadX = sighting.at.x;
        lane.aheadSpeed = sighting.speed;
        lane.aheadId = sighting.id;
    }
}

int Autopilot::nearestLane(float x) const {
    int nearest = 0;
    for (std::size_t i = 1; i < settings_.lanes.size(); ++i) {
        const float here = std::abs(settings_.lanes[i] - x);
        if (here < std::abs(settings_.lanes[static_cast<std::size_t>(nearest)] - x)) {
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

bool Autopilot::safeToEnter(const LaneView& lane, float speed) {
    if (lane.beside) {
        return false;
    }
    const float catchingUp = lane.behindSpeed - speed;
    return !lane.behind || catchingUp < kSlowestClosing ||
           (*lane.behind - kAlongside) / catchingUp > kSafeSeconds;
}

float Autopilot::secondsToReach(const LaneView& lane, float speed) {
    if (!lane.gap || *lane.gap <= 0.0f) {
        return kNoCar;
    }
    const float room = *lane.gap - kMinimumGap;
    const float closing = speed - lane.aheadSpeed;
    if (room <= 0.0f) {
        // Too close: brake while still closing, but once the car ahead pulls away, only hold
        // back, or the car would brake to a halt behind slower traffic.
        return closing > kSlowestClosing ? 0.0f : kBrakeSeconds;
    }
    return closing > kSlowestClosing ? room / closing : kNoCar;
}

void Autopilot::chooseLane(const std::vector<LaneView>& view, float speed, float x) {
    if (targetLane_ < 0) {
        return;
    }
    auto seconds = [&](int lane) {
        return secondsToReach(view[static_cast<std::size_t>(lane)], speed);
    };
    const float current = seconds(targetLane_);
    // Settle into a lane before weighing the next change, unless the lane ahead is closing.
    const float laneX = settings_.lanes[static_cast<std::size_t>(targetLane_)];
    const bool settled = std::abs(x - laneX) < 1.0f;
    // Heading for a lane that has become unsafe, it goes back while still nearer the old one.
    const int under = nearestLane(x);
    if (under != targetLane_ && !safeToEnter(view[static_cast<std::size_t>(targetLane_)], speed)) {
        targetLane_ = under;
        return;
    }
    if (settled && heldUp(view[static_cast<std::size_t>(targetLane_)], speed)) {
        passSlowTraffic(view, speed);
        return;
    }
    if (current >= kSafeSeconds || (!settled && current > 0.5f * kSafeSeconds)) {
        return;
    }
    std::vector<int> better;
    for (int side : {-1, 1}) {
        const int lane = targetLane_ + side;
        if (lane < 0 || lane >= static_cast<int>(view.size())) {
            continue;
        }
        if (safeToEnter(view[static_cast<std::size_t>(lane)], speed) &&
            seconds(lane) > current + kBetterSeconds) {
            better.push_back(lane);
        }
    }
    if (better.empty()) {
        return;
    }
    const bool alike =
        better.size() == 2 && (seconds(better[0]) == seconds(better[1]) ||
                               std::abs(seconds(better[0]) - seconds(better[1])) < 0.2f);
    if (alike) {
        targetLane_ = better[static_cast<std::size_t>(random_.range(0, 2))];
        return;
    }
    targetLane_ =
        seconds(better.front()) >= seconds(better.back()) ? better.front() : better.back();
}

bool Autopilot::heldUp(const LaneView& lane, float speed) const {
    return lane.gap && *lane.gap < kHeldUpWithin && lane.aheadSpeed < kHeldUpShare * cruiseSpeed_ &&
           speed < kHeldUpShare * cruiseSpeed_;
}

float Autopilot::roomSoon(const LaneView& lane, float speed) {
    return lane.gap ? *lane.gap + (lane.aheadSpeed - speed) * kRoomSeconds : kNoCar;
}

void Autopilot::passSlowTraffic(const std::vector<LaneView>& view, float speed) {
    const auto count = static_cast<int>(view.size());
    int roomiest = targetLane_;
    for (int lane = 0; lane < count; ++lane) {
        if (roomSoon(view[static_cast<std::size_t>(lane)], speed) >
            roomSoon(view[static_cast<std::size_t>(roomiest)], speed)) {
            roomiest = lane;
        }
    }
    const float here = roomSoon(view[static_cast<std::size_t>(targetLane_)], speed);
    if (roomiest == targetLane_ ||
        roomSoon(view[static_cast<std::size_t>(roomiest)], speed) < here + kWorthPassingFor) {
        return;
    }
    // One lane at a time towards the roomiest, when the next one is free to move into.
    const int next = targetLane_ + (roomiest > targetLane_ ? 1 : -1);
    const LaneView& step = view[static_cast<std::size_t>(next)];
    if (safeToEnter(step, speed) && secondsToReach(step, speed) >= kSafeSeconds) {
        targetLane_ = next;
    }
}

void Autopilot::seekTraffic(const std::vector<LaneView>& view, float speed, float x) {
    const auto count = static_cast<int>(view.size());
    if (targetLane_ < 0 ||
        std::abs(x - settings_.lanes[static_cast<std::size_t>(targetLane_)]) > 1.0f) {
        return;
    }
    // Already beside a lane with traffic to pass close by: the near miss comes by itself.
    for (int side : {-1, 1}) {
        const int lane = targetLane_ + side;
        if (lane >= 0 && lane < count &&
            gapOf(view[static_cast<std::size_t>(lane)].gap) < kChainedNearMissFrom) {
            return;
        }
    }
    int nearest = -1;
    for (int lane = 0; lane < count; ++lane) {
        if (lane != targetLane_ &&
            gapOf(view[static_cast<std::size_t>(lane)].gap) <
                (nearest < 0 ? settings_.lookAhead
                             : gapOf(view[static_cast<std::size_t>(nearest)].gap))) {
            nearest = lane;
        }
    }
    if (nearest < 0 || std::abs(nearest - targetLane_) < 2) {
        return;
    }
    // One lane towards it, when that lane is free, so it passes beside it.
    const int next = targetLane_ + (nearest > targetLane_ ? 1 : -1);
    const LaneView& step = view[static_cast<std::size_t>(next)];
    if (safeToEnter(step, speed) && secondsToReach(step, speed) >= kSafeSeconds) {
        targetLane_ = next;
    }
}

float Autopilot::nearMissX(const std::vector<LaneView>& view, float speed) {
    const float laneX =
        settings_.lanes.empty() ? targetX_ : settings_.lanes[static_cast<std::size_t>(targetLane_)];
    if (targetLane_ < 0 ||
        secondsToReach(view[static_cast<std::size_t>(targetLane_)], speed) < kSafeSeconds) {
        return laneX;
    }
    // The nearest car in a neighbouring lane that is not yet passed.
    int side = 0;
    float nearest = settings_.chainNearMisses ? kChainedNearMissFrom : kNearMissFrom;
    for (int s : {-1, 1}) {
        const int lane = targetLane_ + s;
        if (lane < 0 || lane >= static_cast<int>(view.size())) {
            continue;
        }
        const float gap = gapOf(view[static_cast<std::size_t>(lane)].gap);
        if (gap < nearest) {
            nearest = gap;
            side = s;
        }
    }
    if (side == 0) {
        return laneX;
    }
    const LaneView& passed = view[static_cast<std::size_t>(targetLane_ + side)];
    if (!(passed.aheadId == weighedCar_)) {
        weighedCar_ = passed.aheadId;
        seekingNearMiss_ = settings_.chainNearMisses || random_.value() < settings_.nearMissChance;
    }
    return seekingNearMiss_ ? passed.aheadX - static_cast<float>(side) * kNearMissSpacing : laneX;
}

float Autopilot::crashX(const std::vector<LaneView>& view, float x) const {
    float nearest = kNoCar;
    float target = targetLane_ >= 0 ? settings_.lanes[static_cast<std::size_t>(targetLane_)] : x;
    for (const LaneView& lane : view) {
        if (lane.gap && *lane.gap > 0.0f && *lane.gap < nearest) {
            nearest = *lane.gap;
            target = lane.aheadX;
        }
    }
    return target;
}

VehicleInput Autopilot::steerFor(const VehicleController& car, float x) const {
    const float sideways = glm::dot(car.rigidBody()->velocity(), glm::vec3(1.0f, 0.0f, 0.0f));
    const float wanted =
        std::clamp(kPositionGain * (targetX_ - x), -kMaxSidewaysSpeed, kMaxSidewaysSpeed);
    VehicleInput input;
    input.steer = std::clamp(kSidewaysGain * (wanted - sideways), -1.0f, 1.0f);
    return input;
}

void Autopilot::holdSpeed(const VehicleController& car, const std::vector<LaneView>& view,
                          VehicleInput& input) const {
    const float speed = glm::dot(car.rigidBody()->velocity(), car.transform().forward());
    const float kmh = speed * kMetresPerSecondToKmh;
    const float cruise = std::min(settings_.cruiseSpeed, car.topSpeed() * kTopSpeedShare);
    float soonest = kNoCar;
    if (targetLane_ >= 0) {
        const int under = nearestLane(car.transform().position().x);
        for (int lane : {under, targetLane_}) {
            soonest =
                std::min(soonest, secondsToReach(view[static_cast<std::size_t>(lane)], speed));
        }
    }
    const bool holdingMinimum = settings_.minimumSpeed > 0.0f;
    if (soonest < kBrakeSeconds) {
        input.brake = std::clamp(1.0f - soonest / kBrakeSeconds, 0.3f, 1.0f);
        return;
    }
    if (holdingMinimum && kmh < settings_.minimumSpeed + kMinimumSpeedMargin) {
        input.throttle = 1.0f;
        input.nitrous = true;
        return;
    }
    // Too close behind traffic that is already pulling away, it holds back.
    input.throttle =
        soonest <= kBrakeSeconds ? 0.0f : std::clamp((cruise - kmh) / 8.0f, 0.0f, 1.0f);
    input.brake = std::clamp((kmh - cruise - 10.0f) / 30.0f, 0.0f, 1.0f);
    input.nitrous = kmh < 0.8f * cruise;
}

}  // namespace platform::vehicle
