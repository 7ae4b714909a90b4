#pragma once

namespace engine {

class Engine;
class SceneLoad;

/// A subsystem that takes part in the frame (input, physics, rendering, the store…). Modules run
/// in the order they were added; every hook defaults to nothing.
class EngineModule {
public:
    virtual ~EngineModule() = default;

    /// First in the frame: read devices and injected input.
    virtual void pollInput(Engine& /*engine*/) {}
    /// In each fixed step, after every behaviour's fixedUpdate: step and report.
    virtual void fixedStep(Engine& /*engine*/) {}
    /// After lateUpdate.
    virtual void render(Engine& /*engine*/) {}
    /// Last in the frame, after pending destroys and a scene switch.
    virtual void frameEnd(Engine& /*engine*/) {}
    /// A background load begins: add the steps this module does before the switch.
    virtual void sceneLoadStarted(Engine& /*engine*/, SceneLoad& /*load*/) {}
    /// After a new scene was built and its scene-loaded event raised.
    virtual void sceneLoaded(Engine& /*engine*/) {}
    /// The app lost (true) or regained (false) the foreground.
    virtual void appPaused(Engine& /*engine*/, bool /*paused*/) {}
    /// The app is closing.
    virtual void shutdown(Engine& /*engine*/) {}
};

}  // namespace engine
