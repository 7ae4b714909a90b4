#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Environment.hpp"
#include "engine/render/Light.hpp"

namespace engine {

class RenderWorld;

/// A scene's environment and sun, carried by an object of the scene so that it comes and goes
/// with the scene. When a scene holds several, the one enabled first is in force; without one the
/// backend draws the defaults of `Environment`.
class RenderSettings : public Behaviour {
public:
    /// The scene's ambient light, sky, fog and look.
    [[nodiscard]] const Environment& environment() const { return environment_; }
    /// Takes `environment`; fog distances that are negative, not finite or that end before they
    /// start are refused with a log line and the previous ones kept.
    void setEnvironment(const Environment& environment);

    /// The directional light that stands for the sun (shadows, the sky's bright side); may be
    /// null, and reads null once that light is gone.
    [[nodiscard]] Light* sun() const { return sun_.get(); }
    void setSun(Light* sun) { sun_ = sun; }

protected:
    void onEnable() final;
    void onDisable() final;

private:
    friend class RenderWorld;

    Environment environment_;
    Ref<Light> sun_;
    RenderWorld* world_ = nullptr;  // while enabled, the module that lists it
};

}  // namespace engine
