/*
 * Builds a fixed set of road pieces once, then recycles them to follow the main camera. The deque
 * is kept in road order, rear to front, and slot i begins at `rearZ_` plus i piece lengths; laying
 * and following both depend on that.
 */
#include "template/road/KV_RoadPooling.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "template/road/RoadKit.hpp"
#include "template/road/RoadPiece.hpp"

namespace racing {

// `settings_` is declared before `laneCenters_`, so the lane centres come from validated settings.
KV_RoadPooling::KV_RoadPooling(RoadSettings settings)
    : settings_(settings.validated()), laneCenters_(settings_.laneCenters()) {}

float KV_RoadPooling::frontZ() const {
    return rearZ_ + settings_.pieceLength * static_cast<float>(pieces_.size());
}

std::vector<engine::Entity*> KV_RoadPooling::pieces() const {
    std::vector<engine::Entity*> live;
    for (const auto& piece : pieces_) {
        if (engine::Entity* entity = piece.get()) {
            live.push_back(entity);
        }
    }
    return live;
}

void KV_RoadPooling::awake() {
    const RoadKit kit = RoadKit::make(settings_);
    for (int index = 0; index < settings_.pieceCount; ++index) {
        pieces_.emplace_back(
            &RoadPiece::build(engine(), entity(), settings_, kit, engine().random(), index));
    }
    // Gives the road a place before any camera is found.
    layFrom(transform().position().z - settings_.keepBehind);
}

void KV_RoadPooling::update() {
    const engine::Entity* camera = camera_.get(engine());
    if (!camera) {
        if (!warnedNoCamera_) {
            engine::Log::warning("The road has no main camera to follow; it stays where it is");
            warnedNoCamera_ = true;
        }
        return;
    }
    follow(camera->transform().position().z);
}

void KV_RoadPooling::layFrom(float rear) {
    rearZ_ = rear;
    float z = rear;
    for (const auto& piece : pieces_) {
        if (engine::Entity* entity = piece.get()) {
            entity->transform().setPosition({0.0f, 0.0f, z});
        }
        // Advances even for a piece that is gone, so the others keep their slots.
        z += settings_.pieceLength;
    }
}

void KV_RoadPooling::follow(float cameraZ) {
    const float wantedRear = cameraZ - settings_.keepBehind;
    // A camera that jumped off the road (a teleport, a restart) gets the whole road laid anew
    // around it; otherwise only the pieces it passed move, so nothing in view ever jumps.
    if (wantedRear > frontZ() || wantedRear < rearZ_ - settings_.pieceLength) {
        layFrom(wantedRear);
        return;
    }
    // With five pieces of 100, a rear of 0 and a wanted rear of 250, two pieces move, to 500 and
    // 600, and the rear ends at 200.
    while (rearZ_ + settings_.pieceLength < wantedRear) {
        // Read before `rearZ_` advances; afterwards it would lie one piece too far on and leave a
        // gap.
        const float front = frontZ();
        engine::Ref<engine::Entity> piece = pieces_.front();
        pieces_.pop_front();
        pieces_.push_back(piece);
        rearZ_ += settings_.pieceLength;
        if (engine::Entity* entity = piece.get()) {
            entity->transform().setPosition({0.0f, 0.0f, front});
        }
    }
}

}  // namespace racing
