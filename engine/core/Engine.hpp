#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/CallScheduler.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/EngineModule.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/PrefabRegistry.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/SceneLoad.hpp"
#include "engine/core/SceneRegistry.hpp"

namespace engine {

/// The engine: entities and their behaviours, the frame, time, scenes, prefabs, routines and
/// scheduled calls, and the modules (input, physics, rendering, the store…) that join the frame.
class Engine {
public:
    explicit Engine(std::uint64_t seed = 0);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Every frame, in this order:
    //   poll input -> fixed steps (each: fixedUpdate of every live behaviour, then the modules'
    //   fixed step: physics step, then collision and trigger notices) -> update -> scheduled calls
    //   that are due -> routines that are due -> lateUpdate -> render -> end of frame: pending
    //   destroys, then a pending scene switch, then the modules' frame end (the store commit).
    void frame(double realDelta);

    [[nodiscard]] Clock& clock() { return clock_; }
    [[nodiscard]] const Clock& clock() const { return clock_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] CallScheduler& calls() { return calls_; }

    /// Creates an active entity; its behaviours awake as they are added, except while a scene or
    /// prefab is being built, when they all awake once the whole hierarchy exists.
    Entity& createEntity(std::string name, Entity* parent = nullptr);
    /// Destroys at the end of the frame, with its children.
    void destroy(Entity& entity);
    void destroy(Component& component);
    /// Keeps a root entity (and its children) alive across scene loads.
    void keepAcrossLoads(Entity& entity);

    /// An active entity by name, or by a path of names from a root ("Canvas/Results/Title").
    [[nodiscard]] Entity* find(std::string_view nameOrPath) const;
    /// An entity by path, inactive ones included when asked.
    [[nodiscard]] Entity* findByPath(std::string_view path, bool includeInactive) const;
    [[nodiscard]] Entity* findWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<Entity*> findAllWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<Entity*> roots() const;
    /// Every entity, in creation order.
    [[nodiscard]] std::vector<Entity*> entities() const;

    template <class T>
    [[nodiscard]] T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& e : entities_) {
            if (e->pendingDestroy() || (!includeInactive && !e->activeInHierarchy())) {
                continue;
            }
            if (T* found = e->getComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    [[nodiscard]] std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& e : entities_) {
            if (e->pendingDestroy() || (!includeInactive && !e->activeInHierarchy())) {
                continue;
            }
            auto own = e->getComponents<T>();
            found.insert(found.end(), own.begin(), own.end());
        }
        return found;
    }

    [[nodiscard]] SceneRegistry& scenes() { return scenes_; }
    /// Replaces the scene at the end of this frame.
    void loadScene(int buildIndex);
    /// Builds the first scene at once; for start-up, outside any frame.
    void loadFirstScene(int buildIndex) { switchScene(buildIndex); }
    /// Loads in the background: the modules' and the scene's preparation steps run one a frame,
    /// then the scene switches.
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    [[nodiscard]] int activeSceneIndex() const { return activeSceneIndex_; }
    /// A scene switch is asked for or a background load is under way, so the active scene is
    /// about to go.
    [[nodiscard]] bool sceneLoadPending() const { return pendingScene_ >= 0 || backgroundLoad_; }
    [[nodiscard]] const std::string& activeSceneName() const { return activeSceneName_; }
    /// Raised after a scene was built, with its build index and name.
    Event<int, const std::string&> sceneLoaded;

    [[nodiscard]] PrefabRegistry& prefabs() { return prefabs_; }
    /// Builds prefab `name` as "<name>(Clone)"; nullptr with a log line when there is none.
    Entity* instantiate(std::string_view name, const glm::vec3& position = glm::vec3(0.0f),
                        const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                        Entity* parent = nullptr);

    /// Builds several entities whose behaviours awake only when the outermost scope ends.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Engine& engine);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Engine& engine_;
    };

    template <class T>
    T& addModule(std::unique_ptr<T> module) {
        T& ref = *module;
        moduleIndex_[std::type_index(typeid(T))] = module.get();
        modules_.push_back(std::move(module));
        return ref;
    }
    /// The module of type T, or nullptr when the run has none.
    template <class T>
    [[nodiscard]] T* findModule() const {
        const auto it = moduleIndex_.find(std::type_index(typeid(T)));
        return it == moduleIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    void quit() { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }
    /// The app lost or regained the foreground: modules commit and checkpoint.
    void setAppPaused(bool paused);
    /// Tells every module the app is closing; called once by the runner.
    void shutdown();

    /// Opens a web address (a store page); headless runs log it.
    void openUrl(std::string_view url);
    void setUrlOpener(std::function<void(std::string_view)> opener) {
        urlOpener_ = std::move(opener);
    }

private:
    friend class Entity;
    friend class Behaviour;

    void componentAdded(Component& component);
    void refreshActivation(Entity& root);
    /// Sets the new active state of `entity` and its descendants, collecting those that changed
    /// in hierarchy order.
    void markActivation(Entity& entity, std::vector<Ref<Entity>>& changed);
    void activate(Behaviour& behaviour);
    void deactivate(Behaviour& behaviour);
    void enabledChanged(Behaviour& behaviour);
    void endConstruction();

    void runPendingStarts();
    template <class Hook>
    void forEachLive(Hook hook);
    void flushDestroys();
    void destroyNow(Entity& entity);
    void switchScene(int buildIndex);
    void advanceBackgroundLoad();

    Clock clock_;
    Random random_;
    RoutineScheduler routines_{clock_};
    CallScheduler calls_{clock_};
    SceneRegistry scenes_;
    PrefabRegistry prefabs_;

    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> addedDuringWalk_;
    std::vector<Ref<Behaviour>> pendingStarts_;
    std::vector<Ref<Behaviour>> awaitingConstruction_;
    std::vector<Entity*> pendingDestroyEntities_;
    std::vector<Component*> pendingDestroyComponents_;
    int constructionDepth_ = 0;
    bool walking_ = false;

    int activeSceneIndex_ = -1;
    std::string activeSceneName_;
    int pendingScene_ = -1;
    std::shared_ptr<SceneLoad> backgroundLoad_;

    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unordered_map<std::type_index, EngineModule*> moduleIndex_;

    bool quitRequested_ = false;
    bool shutDown_ = false;
    std::function<void(std::string_view)> urlOpener_;
};

}  // namespace engine
