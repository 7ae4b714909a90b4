/*
 * Runs one game from its options: the constructor fills the engine with modules and scenes, and
 * run() plays it in a window or headless and then prints the requested dumps. The engine owns the
 * modules, while the session keeps plain pointers to the few it talks to. A non-null frontend_ is
 * what marks a windowed run; it stays null when headless was asked for or no window could be
 * opened. In both kinds of run the boot scene is loaded only after the modules, subscriptions and
 * window options are in place. Scripts reach the game through the automation hooks, which act on
 * the same input and UI modules.
 */
#include "GameSession.hpp"

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "UiDump.hpp"
#include "apps/rushline/GameModules.hpp"
#include "apps/rushline/GamepadDriver.hpp"
#include "engine/app/HeadlessRunner.hpp"
#include "engine/app/PrefsDump.hpp"
#include "engine/app/SdlWindow.hpp"
#include "engine/app/WindowedRunner.hpp"
#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/sdl/DeferredAudioOutput.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/sdl/SdlInputFeeder.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/render/gl/GlRenderer.hpp"
#include "engine/store/Store.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/online/NetView.hpp"
#include "game/online/NetworkSession.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/race/RaceAutopilot.hpp"
#include "game/race/RaceSummary.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/settings/GameSettings.hpp"
#include "platform/gameservices/GameServices.hpp"
#include "platform/netplay/ConnectionSettings.hpp"
#include "template/options/GraphicsOptions.hpp"

namespace rushline {

/// What a windowed run adds: the window, the GL backend, the sound device and the input devices.
/// The session holds it before its engine, so the engine's modules (GL objects among them) go
/// while the window's context still exists.
class GameSession::Frontend {
public:
    // Members are destroyed in reverse order: the runner goes first, then the input feeder, and
    // last the window that both were built on.
    std::unique_ptr<engine::SdlWindow> window;
    // Owned by the engine, which is destroyed before the frontend, so nothing may use this pointer
    // during the frontend's teardown.
    engine::GlRenderer* renderer = nullptr;
    std::unique_ptr<engine::SdlInputFeeder> inputFeeder;
    std::unique_ptr<engine::WindowedRunner> runner;
};

GameSession::GameSession(const Options& options) : options_(options), engine_(options.seed) {
    addModules();
    game::registerGameScenes(engine_);
    if (options_.autopilot) {
        autopilotSubscription_ = game::KV_PlayerHandler::OnPlayerSpawned.subscribe(
            [seed = options_.seed](game::KV_PlayerHandler& run) {
                // Remote players' cars spawn through the same event and must not get a local
                // driver.
                if (!game::NetView::isRemote(run.entity())) {
                    game::attachAutopilot(run, seed);
                }
            });
    }
}

// The event is static and outlives the session. Both handlers go before any member is destroyed,
// which matters for the gamepad one: it holds a pointer into the input feeder that the frontend
// frees.
GameSession::~GameSession() {
    game::KV_PlayerHandler::OnPlayerSpawned.unsubscribe(autopilotSubscription_);
    game::KV_PlayerHandler::OnPlayerSpawned.unsubscribe(gamepadSubscription_);
}

namespace {

/// What each controller button holds: the fixed ones (start, back, the pad) and, for each
/// driving action given a button, the first key bound to that action.
std::map<Uint8, engine::Key> buttonKeysOf(const game::Settings& s) {
    std::map<Uint8, engine::Key> keys;
    for (const auto& [button, key] : engine::SdlInputFeeder::defaultButtonKeys()) {
        // Of the default map only the fixed buttons are kept, since the driving buttons come from
        // the settings below. The range test works because SDL numbers the four pad directions
        // consecutively.
        if (button == SDL_CONTROLLER_BUTTON_START || button == SDL_CONTROLLER_BUTTON_BACK ||
            (button >= SDL_CONTROLLER_BUTTON_DPAD_UP &&
             button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) {
            keys[button] = key;
        }
    }
    // Actions and buttons are matched by index: padButtons[i] is a position in kPadButtons, whose
    // entry is the SDL name of the button for kPadActions[i].
    for (std::size_t i = 0; i < game::Settings::kPadActions.size(); ++i) {
        const std::string name(
            game::Settings::kPadButtons[static_cast<std::size_t>(s.padButtons[i])]);
        // SDL answers an unknown name with the invalid button, -1. It is skipped below, as the
        // cast to Uint8 would turn it into button 255.
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        for (const auto& key : s.driving.slots(game::Settings::kPadActions[i])) {
            if (key && button != SDL_CONTROLLER_BUTTON_INVALID) {
                // Plain assignment lets a later entry win: an action placed on a fixed button
                // replaces its key, and of two actions on one button the later in kPadActions
                // stays. The break keeps an action to its first filled slot.
                keys[static_cast<Uint8>(button)] = *key;
                break;
            }
        }
    }
    return keys;
}

/// The locale the system asks programs to speak, as the C library reads it.
std::string systemLocale() {
    // The order is the C library's precedence. An empty value counts as unset, so an empty LC_ALL
    // with LANG=de_DE.UTF-8 gives "de_DE.UTF-8".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            return value;
        }
    }
    return "C";
}

}  // namespace

void GameSession::addModules() {
    const GameModules modules =
        addGameModules(engine_, {options_.profile, options_.ads, systemLocale()});
    input_ = modules.input;
    audio_ = modules.audio;
    store_ = modules.store;
    settings_ = modules.settings;
    // Needs store_, which it dereferences, so it has to follow the assignments above.
    addNetworkSession();
    // The result is dropped on purpose: a sign-in that fails does not keep the game from starting.
    if (!options_.account.empty()) {
        if (auto* services = engine_.findModule<platform::gameservices::GameServices>()) {
            (void)services->signInAs(options_.account);
        }
    }
}

void GameSession::addNetworkSession() {
    // The duel client reads its relay from the store; the command line only changes that entry.
    auto& space = store_->space(platform::netplay::kSettingsSpace);
    // Loaded before it is changed, so saving writes back the other stored settings too. A relay
    // that setRelay turns down leaves the stored one in use and nothing is written.
    auto settings = platform::netplay::ConnectionSettings::load(space);
    if (settings.setRelay(options_.relay)) {
        settings.save(space);
    }
    engine_.addModule(std::make_unique<game::NetworkSession>(engine_, settings));
}

engine::UiSystem* GameSession::uiOf(std::string& error) {
    auto* ui = engine_.findModule<engine::UiSystem>();
    if (ui == nullptr) {
        error = "this run has no UI";
    }
    return ui;
}

// The hooks capture the session itself, so they must not outlive it; run() keeps them in a local
// script runner. Hooks with an `error` parameter return false after filling it, and the script
// reports the reason.
engine::AutomationHooks GameSession::automationHooks() {
    engine::AutomationHooks hooks;
    hooks.key = [this](const std::string& name, bool down) {
        const auto key = engine::keyFromName(name);
        if (!key) {
            return false;
        }
        input_->injectKey(*key, down);
        return true;
    };
    hooks.click = [](engine::Entity& entity) {
        return engine::UiSystem::clickAt(entity) == engine::UiSystem::ClickResult::Clicked;
    };
    hooks.tap = [this](float x, float y, std::string& error) {
        auto* ui = uiOf(error);
        return ui != nullptr && ui->tap({x, y}, error);
    };
    hooks.type = [this](const std::string& text, std::string& error) {
        auto* ui = engine_.findModule<engine::UiSystem>();
        // Checked before the text is injected, so a script that types with no field focused gets
        // an error instead of losing its text unnoticed.
        if (!ui || !ui->focusedField()) {
            error = "no text field has the focus (tap one first)";
            return false;
        }
        input_->injectText(text);
        return true;
    };
    hooks.touch = [this](float x, float y, bool down, std::string& error) {
        auto* ui = uiOf(error);
        return ui != nullptr && ui->touch({x, y}, down, error);
    };
    hooks.dragTo = [this](float x, float y, std::string& error) {
        auto* ui = uiOf(error);
        return ui != nullptr && ui->dragTo({x, y}, error);
    };
    hooks.textOf = [](engine::Entity& entity) -> std::optional<std::string> {
        if (auto shown = engine::UiSystem::textOf(entity)) {
            return shown;
        }
        // Text in the world: number plates.
        if (const auto* mesh = entity.getComponent<engine::TextMesh>()) {
            return mesh->text();
        }
        return std::nullopt;
    };
    hooks.screenshot = [this](const std::string& file, std::string& error) {
        // frontend_ is looked up when the hook is called, not when it is made, because the runner
        // is created only after the hooks have been handed to the script.
        if (!frontend_) {
            error = "this run has no window";
            return false;
        }
        return frontend_->runner->screenshot(file, error);
    };
    return hooks;
}

int GameSession::run() {
    // Stays empty without --script; both runners are then passed a null pointer.
    std::optional<engine::ScriptRunner> script;
    if (!options_.headless) {
        std::string error;
        engine::SdlWindow::Settings settings;
        settings.size = {options_.windowWidth, options_.windowHeight};
        // The size chosen in the options, unless the command line asks for one.
        if (!options_.windowGiven && store_->hasKey(game::Settings::kResolution)) {
            // Used only if a resolution was ever stored, so a first start keeps the size held in
            // options_.
            settings.size = settings_->current().resolution;
        }
        settings.vsync = settings_->current().vsync;
        // Failing to open a window is not an error: frontend_ stays null and everything below
        // takes the headless path.
        auto window = engine::SdlWindow::open(settings, error);
        if (window) {
            frontend_ = std::make_unique<Frontend>();
            frontend_->window = std::move(window);
        } else {
            engine::Log::info("No window (" + error + "): running headless.");
        }
    }
    if (options_.script) {
        std::string error;
        auto parsed = engine::Script::load(*options_.script, error);
        // A script that cannot be loaded ends the run with status 1 before any scene is loaded,
        // and no dumps are printed.
        if (!parsed) {
            std::cerr << error << '\n';
            return 1;
        }
        script.emplace(std::move(*parsed), engine_, store_, automationHooks());
    }
    int exitCode = 0;
    if (frontend_) {
        // The game's frame order puts drawing and sound after every module the game added; the
        // graphics options go just before the drawing they set up.
        auto& fe = *frontend_;
        engine_.addModule(std::make_unique<racing::GraphicsOptions>(
            [settings = settings_](engine::RenderQuality::Level level) {
                // Through the options, so their panel shows what the first start picked.
                const auto preset = engine::RenderQuality::preset(level);
                settings->change([&](game::Settings& s) {
                    s.graphicsQuality = static_cast<int>(level);
                    s.bloom = preset.bloom;
                    s.hqLights = preset.hqLights;
                    s.lensFlare = preset.lensFlare;
                });
            }));
        fe.renderer = &engine_.addModule(std::make_unique<engine::GlRenderer>());
        engine_.addModule(std::make_unique<engine::DeferredAudioOutput>(
            *audio_, engine_.findModule<engine::AudioLibrary>(),
            engine::SdlAudioOutput::Settings{}));
        fe.inputFeeder = std::make_unique<engine::SdlInputFeeder>(*input_, fe.window->handle());
        // With the autopilot on, no gamepad driver is added, as both steer the car through its
        // single input override. The captured reading lives in the input feeder, hence the
        // unsubscribing in the destructor.
        if (!options_.autopilot) {
            gamepadSubscription_ = game::KV_PlayerHandler::OnPlayerSpawned.subscribe(
                [reading = &fe.inputFeeder->gamepad()](game::KV_PlayerHandler& run) {
                    if (!game::NetView::isRemote(run.entity())) {
                        run.entity().addComponent<GamepadDriver>().setReading(reading);
                    }
                });
        }
        // Automation must not stall because the window lost focus, so scripted runs keep time.
        engine::WindowedRunner::Settings runnerSettings;
        // Only the starting value: the window applier sets it again from the player's options
        // whenever it runs.
        runnerSettings.pauseWhenUnfocused = !script;
        fe.runner = std::make_unique<engine::WindowedRunner>(engine_, *fe.window, *fe.renderer,
                                                             input_, runnerSettings);
        // The feeder is captured as a plain pointer; it is declared before the runner in Frontend
        // and therefore outlives it.
        fe.runner->setEventListener(
            [feeder = fe.inputFeeder.get()](const SDL_Event& event) { feeder->handle(event); });
        // Must follow the creation of the window, the feeder and the runner, because the applier
        // uses all three.
        applyWindowOptions(script.has_value());
        engine_.setUrlOpener([](std::string_view url) {
            engine::Log::info("Open URL: " + std::string(url));
            // A string_view need not end in a null character, so the address is copied into a
            // string before it goes to SDL. SDL_OpenURL returns 0 on success.
            if (SDL_OpenURL(std::string(url).c_str()) != 0) {
                engine::Log::warning(std::string("The browser cannot be opened: ") +
                                     SDL_GetError());
            }
        });
        // Loaded last, so that the first player to spawn already finds the gamepad subscription
        // and the drawing and sound modules.
        engine_.loadFirstScene(game::kBootScene);
        exitCode = fe.runner->run(script ? &*script : nullptr);
    } else {
        exitCode = runHeadless(script ? &*script : nullptr);
    }
    // The failure goes to standard error, which keeps it apart from the JSON dumps on standard
    // output. The exit code stays the one the runner returned.
    if (script && script->failure()) {
        std::cerr << *script->failure() << '\n';
    }
    printDumps();
    return exitCode;
}

int GameSession::runHeadless(engine::ScriptRunner* script) {
    // Nobody sees a headless race, so each finished one is told in the log.
    const int reports = game::KV_GamePlayHandler::OnPaused.subscribe([this] {
        auto* race = game::KV_GamePlayHandler::instance(engine_);
        const auto summary = race ? game::raceSummary(*race) : std::nullopt;
        // A pause is reported only if it yields a summary and the race count has changed. With
        // count 3 already reported, another pause at 3 logs nothing and one at 4 logs again; the
        // starting -1 lets the first race through.
        if (summary && race->totalPlayedCount != lastReportedRace_) {
            lastReportedRace_ = race->totalPlayedCount;
            engine::Log::info(*summary + "; the profile is " + options_.profile.string());
        }
    });
    // Laid out for the window asked for, so automation can try other screen shapes headless.
    if (options_.windowGiven) {
        input_->setScreenSize({options_.windowWidth, options_.windowHeight});
    }
    engine_.loadFirstScene(game::kBootScene);
    engine::HeadlessRunner runner(engine_, options_.frameTime);
    const int exitCode = runner.run(script);
    // The handler captures this session while the event is static, so it is removed as soon as the
    // run is over.
    game::KV_GamePlayHandler::OnPaused.unsubscribe(reports);
    return exitCode;
}

void GameSession::applyWindowOptions(bool scripted) {
    auto& fe = *frontend_;
    // Copied into the mutable lambda below, where it remembers the settings applied last; this
    // local itself stays empty. `fe` refers to the heap object behind frontend_, so the reference
    // stays valid after this function returns.
    std::optional<game::Settings> applied;
    settings_->setWindowApplier([&fe, scripted, applied](const game::Settings& s) mutable {
        fe.window->setFullscreen(s.fullscreen);
        // The opening size already follows the options; later changes resize the window.
        if (applied && applied->resolution != s.resolution) {
            fe.window->setWindowSize(s.resolution);
        }
        // On the first call `applied` is empty, so size and vsync, which the window was opened
        // with, are left alone. Later a change from 1280x720 to 1920x1080 resizes once, and a
        // following change of some other option finds both equal.
        if (applied && applied->vsync != s.vsync) {
            fe.window->setVsync(s.vsync);
        }
        // Automation must not stall because the window lost focus, so scripted runs keep time.
        fe.runner->setPauseWhenUnfocused(s.pauseOnFocusLoss && !scripted);
        fe.inputFeeder->setStickDeadZone(s.gamepadDeadZone);
        // The map is built anew each time, so it carries no key over from an earlier button
        // choice.
        fe.inputFeeder->setButtonKeys(buttonKeysOf(s));
        applied = s;
    });
}

// Reads the store and the UI as the run left them, so it belongs after the runner has returned and
// while the engine still holds its modules.
void GameSession::printDumps() {
    if (options_.dumpPrefs) {
        std::cout << engine::dumpPrefs(*store_) << std::endl;
    }
    if (options_.dumpUi) {
        std::cout << dumpUi(engine::UiSystem::describe(engine_)) << std::endl;
    }
}

}  // namespace rushline
