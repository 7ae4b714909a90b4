/*
 * Fills the game properties from JSON on top of the struct's own initialisers. Instance loads
 * through AssetCache on first use, and fromJson passes one reader and one properties object
 * through four group functions. Every field is read independently, so a bad one leaves the others
 * alone and the order of the groups does not matter. Numbers with a restricted meaning go through
 * the two helpers, which check the value after the reader has checked its kind.
 */
#include "template/assets/KV_VantorroProperties.hpp"

#include <bit>
#include <cstdint>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "template/assets/AssetCache.hpp"
#include "template/assets/AssetReader.hpp"

namespace racing {
namespace {

constexpr std::string_view kAsset = "KV_VantorroProperties";

// A negative speed threshold or multiplier has no meaning in a race (a negative multiplier would
// take coins away for driving well), so it reads as 0.
void readNonNegative(const AssetReader& reader, std::string_view field, int& value) {
    // Starts from the built-in value, so a missing field and a negative one end differently:
    // without _totalDistanceMoneyMP the multiplier stays 40, while -5 becomes 0.
    int read = value;
    reader.read(field, read);
    if (read < 0) {
        reader.complain(field, "is negative", "0");
        read = 0;
    }
    value = read;
}

// A mask with more or fewer than one layer would never match a traffic car's layer bit, so
// crashes into traffic would stop ending the run.
void readLayerMask(const AssetReader& reader, std::string_view field, int& value) {
    int read = value;
    reader.read(field, read);
    // Counted on the unsigned form, which std::popcount requires. The built-in mask 1 << 8 is 256
    // and has one bit set; 0 has none and 768 has two, so both are refused. A missing field leaves
    // the built-in mask in the local copy, which passes without a second log line.
    if (std::popcount(static_cast<std::uint32_t>(read)) != 1) {
        reader.complain(field, "does not name exactly one layer");
        return;
    }
    value = read;
}

void readScoring(const AssetReader& reader, KV_VantorroProperties& p) {
    readNonNegative(reader, "_minimumSpeedForGainScore", p._minimumSpeedForGainScore);
    readNonNegative(reader, "_minimumSpeedForHighSpeed", p._minimumSpeedForHighSpeed);
    readNonNegative(reader, "_minimumCollisionForGameOver", p._minimumCollisionForGameOver);
    readNonNegative(reader, "_totalDistanceMoneyMP", p._totalDistanceMoneyMP);
    readNonNegative(reader, "_totalNearMissMoneyMP", p._totalNearMissMoneyMP);
    readNonNegative(reader, "_totalOverspeedMoneyMP", p._totalOverspeedMoneyMP);
    readNonNegative(reader, "_totalOppositeDirectionMP", p._totalOppositeDirectionMP);
    readLayerMask(reader, "trafficCarsLayer", p.trafficCarsLayer);
}

// The switches accept only JSON true and false; a 1 or a quoted "true" is logged and the
// initialiser stays.
void readLook(const AssetReader& reader, KV_VantorroProperties& p) {
    reader.read("_defaultBodyColor", p._defaultBodyColor);
    reader.read("_defaultBloom", p._defaultBloom);
    reader.read("_defaultHQLights", p._defaultHQLights);
    reader.read("_defaultFlares", p._defaultFlares);
    reader.read("_shakeCamera", p._shakeCamera);
    reader.read("_tiltCamera", p._tiltCamera);
    reader.read("_1MMoneyForTesting", p._1MMoneyForTesting);
}

// A list in the asset replaces the built-in list rather than adding to it, and a single entry that
// is not a text keeps the whole built-in list. Names are checked only for being texts, so an empty
// one is accepted.
void readModels(const AssetReader& reader, KV_VantorroProperties& p) {
    reader.read("selectablePlayerCars", p.selectablePlayerCars);
    reader.read("upgradableWheels", p.upgradableWheels);
    reader.read("attachableSiren", p.attachableSiren);
    reader.read("explosionEffect", p.explosionEffect);
    reader.read("exhaustGas", p.exhaustGas);
}

// An empty clip list is valid here and leaves that music list with no names, unlike a missing one,
// which keeps the built-in clips.
void readSounds(const AssetReader& reader, KV_VantorroProperties& p) {
    reader.read("mainMenuClips", p.mainMenuClips);
    reader.read("gameplayClips", p.gameplayClips);
    reader.read("buttonClickAudioClip", p.buttonClickAudioClip);
    reader.read("nearMissAudioClip", p.nearMissAudioClip);
    reader.read("labelSlideAudioClip", p.labelSlideAudioClip);
    reader.read("countingPointsAudioClip", p.countingPointsAudioClip);
    reader.read("bombTimerAudioClip", p.bombTimerAudioClip);
    reader.read("sirenAudioClip", p.sirenAudioClip);
}

}  // namespace

const KV_VantorroProperties& KV_VantorroProperties::Instance() {
    return AssetCache<KV_VantorroProperties>::instance();
}

// Also works before the first Instance call, which then finds the slot filled and does not load
// again. References to elements inside the lists do not survive it, as the lists are replaced.
void KV_VantorroProperties::reloadForTests() {
    AssetCache<KV_VantorroProperties>::reload();
}

KV_VantorroProperties KV_VantorroProperties::fromJson(const nlohmann::json& json) {
    // The initialisers in the struct are the defaults, so a new property needs its fallback there
    // and a read in one of the groups.
    KV_VantorroProperties properties;
    if (!json.is_object()) {
        engine::Log::warning(std::string(kAsset) +
                             ": the asset is not a JSON object; using the built-in properties.");
        return properties;
    }
    const AssetReader reader(std::string(kAsset), json);
    readScoring(reader, properties);
    readLook(reader, properties);
    readModels(reader, properties);
    readSounds(reader, properties);
    return properties;
}

// Without JSON the result is a plain default-constructed object, the same one fromJson starts
// from.
KV_VantorroProperties KV_VantorroProperties::load() {
    const auto json = engine::Resources::loadJson(kResource);
    return json ? fromJson(*json) : KV_VantorroProperties{};
}

}  // namespace racing
