/*
 * Runs the game one frame at a time, driving modules, behaviours, scheduled calls and routines in
 * a fixed order. Activation, enabling and construction all lead to activate and deactivate, which
 * keep each behaviour's awake, onEnable and onDisable in step with its entity. destroy only marks
 * and queues; flushDestroys later runs the hooks and frees the objects, so raw pointers stay
 * usable while hooks are being walked. Scene changes are also held back to the end of the frame,
 * after that flush.
 */
#include "engine/core/Engine.hpp"

#include <algorithm>
#include <cassert>
#include <string>

#include "engine/core/Log.hpp"

namespace engine {

Engine::Engine(std::uint64_t seed) : random_(seed) {}

Engine::~Engine() {
    // Behaviours may still talk to modules in onDisable and onDestroy, so entities go first.
    for (Entity* root : roots()) {
        destroy(*root);
    }
    flushDestroys();
    // Modules go last to first, so a later one can still use an earlier one while it is destroyed.
    while (!modules_.empty()) {
        modules_.pop_back();
    }
}

void Engine::frame(double realDelta) {
    const int fixedSteps = clock_.beginFrame(realDelta);
    for (auto& m : modules_) {
        m->pollInput(*this);
    }
    // Runs ahead of the fixed steps because forEachLive skips behaviours that have not started.
    // The second call below catches those activated during the fixed steps, before update.
    runPendingStarts();
    for (int step = 0; step < fixedSteps; ++step) {
        clock_.enterFixedStep(step);
        forEachLive([](Behaviour& b) { b.fixedUpdate(); });
        for (auto& m : modules_) {
            m->fixedStep(*this);
        }
    }
    clock_.leaveFixedSteps();
    runPendingStarts();
    forEachLive([](Behaviour& b) { b.update(); });
    // Scheduled calls and routines run between update and lateUpdate, so lateUpdate sees their
    // results.
    calls_.runDue();
    routines_.resumeDue();
    forEachLive([](Behaviour& b) { b.lateUpdate(); });
    for (auto& m : modules_) {
        m->render(*this);
    }
    flushDestroys();
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        // Cleared before the switch, so a loadScene made by the new scene's hooks is kept for the
        // next frame.
        pendingScene_ = -1;
        switchScene(index);
    } else {
        advanceBackgroundLoad();
    }
    for (auto& m : modules_) {
        m->frameEnd(*this);
    }
}

Entity& Engine::createEntity(std::string name, Entity* parent) {
    entities_.push_back(std::make_unique<Entity>(*this, std::move(name)));
    Entity& entity = *entities_.back();
    if (parent) {
        entity.parent_ = parent;
        parent->children_.push_back(&entity);
        // A new entity has no components yet, so taking over the parent's state needs no
        // activation hooks.
        entity.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return entity;
}

// Marks this entity alone; its descendants are marked when destroyNow collects the subtree. The
// flag also keeps a second request from queuing it twice.
void Engine::destroy(Entity& entity) {
    if (entity.pendingDestroy_) {
        return;
    }
    entity.pendingDestroy_ = true;
    pendingDestroyEntities_.push_back(&entity);
}

void Engine::destroy(Component& component) {
    if (component.pendingDestroy_) {
        return;
    }
    component.pendingDestroy_ = true;
    pendingDestroyComponents_.push_back(&component);
}

void Engine::keepAcrossLoads(Entity& entity) {
    Entity* root = &entity;
    while (root->parent_) {
        root = root->parent_;
    }
    // switchScene checks the flag on roots only, so the whole tree containing the entity is kept.
    root->survivesLoads_ = true;
}

// A name containing a slash is resolved as a path from a root; otherwise the first active entity
// with that exact name is returned.
Entity* Engine::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        return findByPath(nameOrPath, false);
    }
    for (const auto& e : entities_) {
        if (e->name_ == nameOrPath && e->activeInHierarchy_ && !e->pendingDestroy_) {
            return e.get();
        }
    }
    return nullptr;
}

// Splits at the first slash: "/UI/Panel" looks for a root named UI and asks it for the child
// Panel. Roots may share a name, so when one has no match the search goes on to the next.
Entity* Engine::findByPath(std::string_view path, bool includeInactive) const {
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& e : entities_) {
        if (e->parent_ || e->pendingDestroy_ || e->name_ != head) {
            continue;
        }
        Entity* found =
            slash == std::string_view::npos ? e.get() : e->findChild(path.substr(slash + 1));
        if (found && (includeInactive || found->activeInHierarchy_)) {
            return found;
        }
    }
    return nullptr;
}

Entity* Engine::findWithTag(std::string_view tag) const {
    for (const auto& e : entities_) {
        if (e->tag_ == tag && e->activeInHierarchy_ && !e->pendingDestroy_) {
            return e.get();
        }
    }
    return nullptr;
}

std::vector<Entity*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<Entity*> found;
    for (const auto& e : entities_) {
        if (e->tag_ == tag && e->activeInHierarchy_ && !e->pendingDestroy_) {
            found.push_back(e.get());
        }
    }
    return found;
}

std::vector<Entity*> Engine::roots() const {
    std::vector<Entity*> found;
    for (const auto& e : entities_) {
        if (!e->parent_) {
            found.push_back(e.get());
        }
    }
    return found;
}

std::vector<Entity*> Engine::entities() const {
    std::vector<Entity*> all;
    all.reserve(entities_.size());
    for (const auto& e : entities_) {
        all.push_back(e.get());
    }
    return all;
}

// Only records the request for the end of the frame. A later call in the same frame replaces it,
// and a negative index counts as no request.
void Engine::loadScene(int buildIndex) {
    pendingScene_ = buildIndex;
}

// Modules and then the scene's prepare step see the load before frame starts advancing it. A new
// load replaces the one in progress as the background load.
std::shared_ptr<SceneLoad> Engine::loadSceneAsync(int buildIndex) {
    auto load = std::make_shared<SceneLoad>(buildIndex);
    for (auto& m : modules_) {
        m->sceneLoadStarted(*this, *load);
    }
    if (const SceneRegistry::Scene* scene = scenes_.find(buildIndex); scene && scene->prepare) {
        scene->prepare(*this, *load);
    }
    backgroundLoad_ = load;
    return load;
}

Entity* Engine::instantiate(std::string_view name, const glm::vec3& position,
                            const glm::quat& rotation, Entity* parent) {
    const PrefabRegistry::Builder* build = prefabs_.find(name);
    if (!build) {
        Log::error("No prefab named " + std::string(name));
        return nullptr;
    }
    // Holds back activation until this function returns, so awake and onEnable see the finished
    // prefab with its name, parent, position and rotation set.
    ConstructionScope scope(*this);
    Entity& root = (*build)(*this);
    root.setName(std::string(name) + "(Clone)");
    if (parent) {
        root.setParent(parent, false);
    }
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    return &root;
}

Engine::ConstructionScope::ConstructionScope(Engine& engine) : engine_(engine) {
    ++engine_.constructionDepth_;
}

Engine::ConstructionScope::~ConstructionScope() {
    engine_.endConstruction();
}

void Engine::endConstruction() {
    // Scopes nest: a prefab instantiated while a scene is being built waits for the outermost
    // scope to close.
    if (--constructionDepth_ > 0) {
        return;
    }
    // Taken out first because a hook may open another scope and add to the list. The references
    // are checked in turn, as an earlier hook may have removed a later behaviour.
    auto waiting = std::move(awaitingConstruction_);
    awaitingConstruction_.clear();
    for (const auto& ref : waiting) {
        if (Behaviour* b = ref.get()) {
            activate(*b);
        }
    }
}

void Engine::setAppPaused(bool paused) {
    for (auto& m : modules_) {
        m->appPaused(*this, paused);
    }
}

void Engine::shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    for (auto& m : modules_) {
        m->shutdown(*this);
    }
}

void Engine::openUrl(std::string_view url) {
    if (urlOpener_) {
        urlOpener_(url);
        return;
    }
    Log::info("Open URL: " + std::string(url));
}

// Only behaviours need tracking. One added while forEachLive walks the list goes to a side list,
// so the list does not grow under the walk.
void Engine::componentAdded(Component& component) {
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (!behaviour) {
        return;
    }
    (walking_ ? addedDuringWalk_ : behaviours_).push_back(behaviour);
    activate(*behaviour);
}

void Engine::refreshActivation(Entity& entity) {
    // The whole subtree takes its new state before any hook runs, so an onEnable that searches
    // its children for active components finds them.
    std::vector<Ref<Entity>> changed;
    markActivation(entity, changed);
    for (const auto& ref : changed) {
        Entity* e = ref.get();
        if (!e) {
            continue;
        }
        // A hook may have switched this entity again; its state now decides.
        const bool active = e->activeInHierarchy_;
        // Hooks may add components or children; index the lists rather than iterate them.
        for (std::size_t i = 0; i < e->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(e->components_[i].get())) {
                if (active) {
                    activate(*b);
                } else {
                    deactivate(*b);
                }
            }
        }
    }
}

void Engine::markActivation(Entity& entity, std::vector<Ref<Entity>>& changed) {
    const bool parentActive = entity.parent_ ? entity.parent_->activeInHierarchy_ : true;
    const bool active = entity.activeSelf_ && parentActive;
    // An unchanged entity ends the descent, since its descendants depend on a state that stayed
    // the same. Activating a parent therefore leaves the subtree of a switched-off child alone.
    if (active == entity.activeInHierarchy_) {
        return;
    }
    entity.activeInHierarchy_ = active;
    changed.emplace_back(&entity);
    for (Entity* c : entity.children_) {
        markActivation(*c, changed);
    }
}

// Brings a behaviour to life when its entity is active: awake runs once, even if the behaviour is
// disabled, and onEnable runs on each change to live. While a construction scope is open it is
// only put on the waiting list.
void Engine::activate(Behaviour& b) {
    if (constructionDepth_ > 0) {
        awaitingConstruction_.emplace_back(&b);
        return;
    }
    auto usable = [&b] { return b.entity_->activeInHierarchy_ && !b.pendingDestroy_; };
    if (!usable()) {
        return;
    }
    if (!b.awoken_) {
        b.awoken_ = true;
        b.awake();
    }
    // Checked again because awake may have disabled the behaviour, switched off its entity or
    // destroyed it.
    if (b.enabled_ && !b.live_ && usable()) {
        // Set before onEnable, so the hook can start routines and a nested activate does not run
        // it twice.
        b.live_ = true;
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            pendingStarts_.emplace_back(&b);
        }
        b.onEnable();
    }
}

void Engine::deactivate(Behaviour& b) {
    if (!b.live_) {
        return;
    }
    // Cleared before the hook, so onDisable cannot start new routines; those already running are
    // stopped after it.
    b.live_ = false;
    b.onDisable();
    routines_.stopAll(b);
}

void Engine::enabledChanged(Behaviour& b) {
    // Before awake, or on an inactive entity, the flag alone is enough: activate reads it when the
    // entity's turn comes.
    if (!b.awoken_ || !b.entity_->activeInHierarchy_) {
        return;
    }
    if (b.enabled_) {
        activate(b);
    } else {
        deactivate(b);
    }
}

void Engine::runPendingStarts() {
    // A start may create behaviours that queue their own, so it repeats until none are left. Each
    // batch is moved out first because the queue can grow meanwhile.
    while (!pendingStarts_.empty()) {
        auto starting = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (const auto& ref : starting) {
            Behaviour* b = ref.get();
            if (!b || b->started_) {
                continue;
            }
            // Cleared even when the behaviour is not live, or activate would not queue it again.
            b->startQueued_ = false;
            if (!b->live_) {
                continue;  // queued again when it is next enabled
            }
            b->started_ = true;
            b->start();
        }
    }
}

// Calls the hook on behaviours that are live, started and not marked for destruction. The test is
// made at each one's turn, so a behaviour disabled by an earlier hook in the same walk is skipped.
template <class Hook>
void Engine::forEachLive(Hook hook) {
    walking_ = true;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->live_ && b->started_ && !b->pendingDestroy_ && !b->entity_->pendingDestroy_) {
            hook(*b);
        }
    }
    walking_ = false;
    if (!addedDuringWalk_.empty()) {
        behaviours_.insert(behaviours_.end(), addedDuringWalk_.begin(), addedDuringWalk_.end());
        addedDuringWalk_.clear();
    }
}

void Engine::flushDestroys() {
    assert(!walking_);
    bool removedAny = false;
    // onDisable and onDestroy may destroy more objects, so batches are taken until both queues are
    // empty.
    while (!pendingDestroyComponents_.empty() || !pendingDestroyEntities_.empty()) {
        removedAny = true;
        auto components = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (Component* c : components) {
            Entity& owner = *c->entity_;
            if (owner.pendingDestroy_) {
                continue;  // goes with its entity
            }
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                deactivate(*b);
                if (b->awoken_) {
                    b->onDestroy();
                }
                // These lists hold raw pointers, so the behaviour must leave them before its
                // component is freed below.
                std::erase(behaviours_, b);
                std::erase(addedDuringWalk_, b);
            }
            std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
        }
        auto entities = std::move(pendingDestroyEntities_);
        pendingDestroyEntities_.clear();
        for (Entity* e : entities) {
            destroyNow(*e);
        }
    }
    if (removedAny) {
        // Entities are freed only after the loop, as the queued batches and subtree lists point to
        // them.
        std::erase_if(entities_, [](const auto& e) { return e->pendingDestroy_; });
    }
}

// Tears down an entity with all its descendants. doomed_ differs from pendingDestroy_ in that it
// is set here, not on request: if a parent and its child are both queued and the parent comes
// first, the child's own turn ends at the check and its hooks do not run twice.
void Engine::destroyNow(Entity& entity) {
    // The whole subtree goes: mark it, run the hooks, then unlink it from the behaviour list.
    if (entity.doomed_) {
        return;  // already went with a destroyed parent
    }
    std::vector<Entity*> subtree{&entity};
    // Indexed because the list grows as children are appended, which walks the tree level by
    // level.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->pendingDestroy_ = true;
        subtree[i]->doomed_ = true;
        subtree.insert(subtree.end(), subtree[i]->children_.begin(), subtree[i]->children_.end());
    }
    std::vector<Behaviour*> doomed;
    for (Entity* e : subtree) {
        for (const auto& c : e->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                doomed.push_back(b);
            }
        }
    }
    // The whole subtree is disabled before any onDestroy runs, so no onDestroy meets a sibling or
    // child that is still live.
    for (Behaviour* b : doomed) {
        deactivate(*b);
    }
    for (Behaviour* b : doomed) {
        if (b->awoken_) {
            b->onDestroy();
        }
    }
    std::erase_if(behaviours_, [](Behaviour* b) { return b->entity_->pendingDestroy_; });
    std::erase_if(addedDuringWalk_, [](Behaviour* b) { return b->entity_->pendingDestroy_; });
    entity.detachFromParent();
}

// Replaces the roots not marked to survive with the scene at this index. An unknown index is
// logged and leaves the current scene as it is.
void Engine::switchScene(int buildIndex) {
    const SceneRegistry::Scene* scene = scenes_.find(buildIndex);
    if (!scene) {
        Log::error("Scene " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    for (Entity* root : roots()) {
        if (!root->survivesLoads_) {
            destroy(*root);
        }
    }
    // Finishes the old scene's hooks and frees its entities before the new one is built, so the
    // two do not mix.
    flushDestroys();
    activeSceneIndex_ = buildIndex;
    activeSceneName_ = scene->name;
    {
        // The inner block closes the scope before sceneLoaded is raised, so listeners find the
        // scene's active behaviours awake. Their start waits for the next frame.
        ConstructionScope scope(*this);
        scene->build(*this);
    }
    sceneLoaded.raise(buildIndex, activeSceneName_);
    for (auto& m : modules_) {
        m->sceneLoaded(*this);
    }
}

void Engine::advanceBackgroundLoad() {
    if (!backgroundLoad_) {
        return;
    }
    if (backgroundLoad_->advance()) {
        // Moved out before the switch, so a background load begun by the new scene's hooks is not
        // lost. The finished load is told last, once the scene is in place.
        auto load = std::move(backgroundLoad_);
        backgroundLoad_.reset();
        switchScene(load->buildIndex());
        load->finish();
    }
}

}  // namespace engine
