#pragma once

#include <vector>

#include "engine/core/EngineModule.hpp"
#include "engine/render/RenderFrame.hpp"

namespace engine {

class Engine;
class Light;
class MeshRenderer;
class RenderSettings;
class Renderer;
class TextMesh;

/// The render model in the frame: it keeps the enabled renderers, lights and render settings as
/// they come and go, and in its render hook (after lateUpdate) gathers the frame a backend
/// draws. Gathering is off until asked for, so a headless run pays only for the bookkeeping; a
/// backend module added after this one reads `frame()` in its own render hook.
class RenderWorld : public EngineModule {
public:
    /// The render model of `engine`, which must be the engine the module is added to; renderers,
    /// lights and settings that are already enabled are taken in.
    explicit RenderWorld(Engine& engine);

    /// Whether the render hook gathers a frame; off until a backend or a test asks.
    [[nodiscard]] bool gathering() const { return gathering_; }
    /// Turning gathering off also empties the last frame.
    void setGathering(bool gathering);

    void render(Engine& engine) override;
    /// Gathers the frame now, whether or not gathering is on.
    const RenderFrame& gather();
    /// The frame last gathered.
    [[nodiscard]] const RenderFrame& frame() const { return frame_; }

    /// The settings in force: the earliest enabled that is not being destroyed, or nullptr.
    [[nodiscard]] const RenderSettings* settings() const;

    /// What the backend may spend on each frame from the next one gathered; the high preset
    /// until set. Values out of range are brought into it.
    void setQuality(const RenderQuality& quality);
    [[nodiscard]] const RenderQuality& quality() const { return quality_; }

private:
    friend class Renderer;
    friend class Light;
    friend class RenderSettings;

    /// Takes in the components of type T that were enabled before the module existed.
    template <class T>
    void adopt();
    void add(Renderer& renderer);
    void remove(const Renderer& renderer);
    void add(Light& light);
    void remove(const Light& light);
    void add(RenderSettings& settings);
    void remove(const RenderSettings& settings);

    void gatherMeshes();
    void gatherTexts();
    void gatherLights();
    void gatherCamera();
    void gatherEnvironment();

    Engine& engine_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<TextMesh*> textMeshes_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    RenderFrame frame_;
    RenderQuality quality_ = RenderQuality::preset(RenderQuality::Level::High);
    bool gathering_ = false;
};

}  // namespace engine
