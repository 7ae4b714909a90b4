#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Color.hpp"
#include "engine/image/Texture.hpp"

namespace engine {

/// How a surface looks: a colour that tints an optional texture, a glow of its own (lit lamps)
/// and whether scene lights shade it at all. Models share materials as
/// `std::shared_ptr<const Material>`; a renderer that changes one works on its own copy.
class Material {
public:
    /// A white, lit material without texture or glow.
    explicit Material(std::string name = "Default") : name_(std::move(name)) {}

    /// For logs; a renderer's own copy carries " (Instance)" after the shared one's name.
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// Multiplies the texture; alpha below 1 makes the surface see-through.
    [[nodiscard]] const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    /// The main texture; null draws the colour alone.
    [[nodiscard]] const std::shared_ptr<const Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }
    /// The light the surface gives off by itself, added after lighting.
    [[nodiscard]] const Color& emissionColor() const { return emissionColor_; }
    void setEmissionColor(const Color& color) { emissionColor_ = color; }
    /// Scales the emission colour; 0 (the default) gives off nothing.
    [[nodiscard]] float emissionStrength() const { return emissionStrength_; }
    /// Negative strengths and values that are not finite numbers count as 0.
    void setEmissionStrength(float strength);
    /// Drawn in its colour and texture alone, whatever the lights (fake shadows, signs, the sky).
    [[nodiscard]] bool unlit() const { return unlit_; }
    void setUnlit(bool unlit) { unlit_ = unlit; }

private:
    std::string name_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<const Texture> texture_;
    Color emissionColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float emissionStrength_ = 0.0f;
    bool unlit_ = false;
};

}  // namespace engine
