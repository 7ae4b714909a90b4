/*
 * Seeds the effect switches in the store with the template's defaults and reads them back on
 * request. Nothing is cached: each getter asks the store again, so a changed option shows in the
 * next call.
 */
#include "template/options/KV_ImageEffects.hpp"

#include <string_view>

#include "engine/core/Engine.hpp"
#include "engine/store/Store.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/options/TemplateOptions.hpp"

namespace racing {

namespace {

[[nodiscard]] bool switchOf(engine::Engine& engine, std::string_view key, bool fallback) {
    const engine::Store* store = TemplateOptions::store(engine);
    // Without a store the template default answers, so the getters work even where nothing can be
    // saved.
    return store ? TemplateOptions::isOn(*store, key, fallback) : fallback;
}

}  // namespace

void KV_ImageEffects::awake() {
    engine::Store* store = TemplateOptions::store(engine());
    if (!store) {
        // Nothing to seed without a store; the getters then fall back on the same defaults.
        return;
    }
    const auto& properties = KV_VantorroProperties::Instance();
    // Written only when absent, so a player's saved choice outlives later starts and a changed
    // default.
    TemplateOptions::writeWhenAbsent(*store, TemplateOptions::kBloom, properties._defaultBloom);
    TemplateOptions::writeWhenAbsent(*store, TemplateOptions::kHQLights,
                                     properties._defaultHQLights);
    TemplateOptions::writeWhenAbsent(*store, TemplateOptions::kLensFlare,
                                     properties._defaultFlares);
}

bool KV_ImageEffects::bloom() const {
    return switchOf(engine(), TemplateOptions::kBloom,
                    KV_VantorroProperties::Instance()._defaultBloom);
}

bool KV_ImageEffects::hqLights() const {
    return switchOf(engine(), TemplateOptions::kHQLights,
                    KV_VantorroProperties::Instance()._defaultHQLights);
}

bool KV_ImageEffects::lensFlares() const {
    return switchOf(engine(), TemplateOptions::kLensFlare,
                    KV_VantorroProperties::Instance()._defaultFlares);
}

}  // namespace racing
