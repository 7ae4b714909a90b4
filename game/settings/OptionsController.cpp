/*
 * Runs the options panel: pages switched by tabs, rows redrawn through registered callbacks, and
 * key capture for rebinding. Option values are not kept here; edits go to GameSettings, whose
 * changed event leads back to refreshAll while the panel is enabled. The wait for a key is held in
 * capture_, which startCapture sets, update polls and bindPressedKey resolves.
 */
#include "game/settings/OptionsController.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/settings/GameSettings.hpp"

namespace game {
namespace {

constexpr engine::Color kTabShown{0.95f, 0.55f, 0.1f, 1.0f};
constexpr engine::Color kTabHidden{0.25f, 0.28f, 0.36f, 1.0f};

bool reservedKey(engine::Key key) {
    return key == engine::Key::Escape || key == engine::Key::F11;
}

}  // namespace

void OptionsController::addPage(engine::Entity& page, engine::Entity& tab) {
    pages_.push_back({&page, &tab});
    if (pages_.size() == 1) {
        showPage(page);
    } else {
        page.setActive(false);
        if (auto* face = tab.getComponent<engine::Image>()) {
            face->setColor(kTabHidden);
        }
    }
}

void OptionsController::showPage(const engine::Entity& shown) {
    // Dropping the wait keeps a key pressed on another page from being bound to a slot no longer
    // in view.
    capture_.reset();
    for (const Page& p : pages_) {
        const bool on = p.page.get() == &shown;
        if (engine::Entity* page = p.page.get()) {
            page->setActive(on);
        }
        if (engine::Entity* tab = p.tab.get()) {
            if (auto* face = tab->getComponent<engine::Image>()) {
                face->setColor(on ? kTabShown : kTabHidden);
            }
        }
    }
    refreshAll();
}

void OptionsController::addRefresh(Refresh refresh) {
    refreshes_.push_back(std::move(refresh));
}

void OptionsController::onEnable() {
    if (auto* settings = GameSettings::of(engine())) {
        subscription_ =
            settings->changed.subscribe(*this, [this](const Settings&) { refreshAll(); });
    }
    say("");
    refreshAll();
}

void OptionsController::onDisable() {
    if (auto* settings = GameSettings::of(engine())) {
        settings->changed.unsubscribe(subscription_);
    }
    capture_.reset();
}

void OptionsController::refreshAll() {
    const auto* settings = GameSettings::of(engine());
    // A copy, so a callback that changes the options cannot alter what the remaining callbacks are
    // given.
    const Settings shown = settings ? settings->current() : Settings::defaults();
    for (const Refresh& refresh : refreshes_) {
        refresh(shown);
    }
}

void OptionsController::startCapture(platform::vehicle::DriveAction action, int slot) {
    const auto asked = std::make_pair(action, slot);
    if (capture_ == asked) {
        capture_.reset();
        say("");
    } else {
        capture_ = asked;
        say(kPressAKey);
    }
    refreshAll();
}

void OptionsController::resetKeys() {
    capture_.reset();
    if (auto* settings = GameSettings::of(engine())) {
        // Only the key table is replaced; steering sensitivity and automatic acceleration, also
        // part of driving, keep their values.
        settings->change([](Settings& s) {
            s.driving.keys = platform::vehicle::DriverBindings::defaults().keys;
        });
    }
    say(kKeysReset);
    refreshAll();
}

void OptionsController::update() {
    if (!capture_) {
        return;
    }
    const auto* input = engine().findModule<engine::Input>();
    if (!input) {
        return;
    }
    for (int k = 0; k < engine::kKeyCount; ++k) {
        const auto key = static_cast<engine::Key>(k);
        if (input->getKeyDown(key)) {
            bindPressedKey(key);
            // One key per frame: bindPressedKey may clear capture_, which it also dereferences, so
            // it must not run again in this pass. Of two keys pressed together the lower key code
            // wins.
            return;
        }
    }
}

void OptionsController::bindPressedKey(engine::Key key) {
    if (reservedKey(key)) {
        // The wait goes on after a refusal, here and for a taken key, so the player can press
        // another one at once.
        say(kKeyReserved);
        return;
    }
    auto* settings = GameSettings::of(engine());
    if (!settings) {
        capture_.reset();
        return;
    }
    platform::vehicle::DriverBindings bindings = settings->current().driving;
    if (!bindings.bind(capture_->first, capture_->second, key)) {
        say(kKeyTaken);
        return;
    }
    // Cleared before change, because the event it raises redraws rows, and these may ask
    // capture().
    capture_.reset();
    say("");
    settings->change([&bindings](Settings& s) { s.driving = bindings; });
    refreshAll();
}

void OptionsController::say(const char* message) {
    if (engine::Text* line = status.get()) {
        line->setText(message);
    }
}

}  // namespace game
