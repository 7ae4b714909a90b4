#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class AudioClip;
class Entity;
class Text;
}  // namespace engine

namespace game {

class KV_ModificationColor;
class LuckyWheelAnimator;
class QM_Sticker;

/// The lucky wheel panel: a spin costs one token, turns the wheel for 20 seconds and then pays
/// one of seven outcomes: coins, tokens, a paint, a sticker or a rim for the car on show. The
/// item prizes go through the shop items on the same object (a KV_ModificationColor, a
/// QM_Sticker and a KV_ModificationWheel), as a purchase in the shop would.
class QM_LuckyWheel : public engine::Behaviour {
public:
    static constexpr int kOutcomes = 7;
    static constexpr int kSectors = 8;
    static constexpr float kSectorDegrees = 45.0f;
    static constexpr double kSpinSeconds = 20.0;
    static constexpr float kSpinVolume = 0.7f;
    static constexpr int kTokenPrice = 2500;
    static constexpr int kMinCoins = 200;
    static constexpr int kMaxCoins = 6000;
    static constexpr int kMinTokens = 1;
    static constexpr int kMaxTokens = 5;
    /// Paint prizes are palette colours 1 (Gray) to 10 (Pink); White is never one.
    static constexpr int kFirstPaint = 1;
    static constexpr int kLastPaint = 10;
    static constexpr int kFirstSticker = 1;
    static constexpr int kLastSticker = 9;
    static constexpr int kFirstRim = 1;
    static constexpr int kLastRim = 10;

    /// The wheel: carries the animator and the audio source; its first child's first child is
    /// the disc that shows the sectors.
    engine::Ref<engine::Entity> cark;
    /// Hidden while the wheel turns.
    engine::Ref<engine::Entity> backbttn;
    /// The outcome of the current spin, 0 to 6.
    int rand = 0;
    engine::Ref<engine::Entity> enoughTokenPanel;
    engine::Ref<engine::Entity> infoPanel;
    engine::Ref<engine::Text> info;
    std::shared_ptr<const engine::AudioClip> carkses;

    /// The spin button: takes a token and turns the wheel; ignored while it turns.
    void spin();
    /// The buy-a-token button: one token for 2,500 coins.
    void BuyTokenWithCoin();
    /// Reports the lucky-wheel achievement complete.
    void WheelSuccess();

    /// What outcome `outcome` pays, as the disc shows it.
    [[nodiscard]] static const char* prizeName(int outcome);

private:
    void spinSon();
    void GiftCoin();
    void GiftToken();
    void GiftPaint();
    void GiftSticker();
    void GiftWheel();
    static void forgetPrize(KV_ModificationColor& paint);
    static void forgetPrize(QM_Sticker& sticker);
    void showInfo(const std::string& message);
    [[nodiscard]] LuckyWheelAnimator* animator() const;
    [[nodiscard]] engine::Entity* disc() const;
};

}  // namespace game
