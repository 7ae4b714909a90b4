/*
 * Checks that a renderer can change its materials without affecting others that share them. The
 * fixture registers a prefab with two shared material slots and makes two instances of it. Asking
 * a renderer for a changeable material gives that slot its own copy, while reading what is drawn
 * falls back to the shared one. The tests change one instance and then compare colours, textures
 * and addresses on both instances and on the shared materials.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "RenderFixture.hpp"
#include "engine/core/Engine.hpp"
#include "engine/image/Texture.hpp"
#include "engine/render/MeshShapes.hpp"

namespace {

using engine::Color;
using engine::Entity;
using engine::Material;
using engine::MeshRenderer;
using engine::RenderFrame;

constexpr Color kFactoryPaint{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
// Half transparent, unlike the two opaque paints.
constexpr Color kGlass{0.1f, 0.1f, 0.1f, 0.5f};

/// Two instances of one car model, whose body has paint and glass as two shared slots.
class MaterialTest : public testing_support::RenderFixture {
protected:
    // The prefab's function captures this fixture and reads paint, glass and mesh when an instance
    // is made, so all three must be set before instantiate. The mesh is ready by then, because
    // member initialisers run before the constructor body.
    MaterialTest() {
        auto paintMaterial = std::make_shared<Material>("Paint");
        paintMaterial->setColor(kFactoryPaint);
        paint = paintMaterial;
        auto glassMaterial = std::make_shared<Material>("Glass");
        glassMaterial->setColor(kGlass);
        glass = glassMaterial;
        engine.prefabs().add("2-BMW-1.18", [this](engine::Engine& e) -> Entity& {
            Entity& car = e.createEntity("2-BMW-1.18");
            auto& body = car.addComponent<MeshRenderer>();
            body.setMesh(mesh);
            body.setSharedMaterials({paint, glass});
            return car;
        });
        first = engine.instantiate("2-BMW-1.18")->getComponent<MeshRenderer>();
        second = engine.instantiate("2-BMW-1.18", {5, 0, 0})->getComponent<MeshRenderer>();
    }

    /// The colours the frame draws the renderer's submeshes with, in submesh order.
    std::vector<Color> drawnColors(const MeshRenderer& renderer) const {
        // Keyed by first index, 0 for paint and 30 for glass, so the result is in submesh order
        // whatever order the frame draws them in.
        std::map<std::uint32_t, Color> bySubmesh;
        for (const RenderFrame::MeshDraw& draw : world.frame().meshes) {
            if (draw.renderer == &renderer) {
                bySubmesh[draw.submesh.firstIndex] = draw.material->color();
            }
        }
        std::vector<Color> colors;
        for (const auto& [firstIndex, color] : bySubmesh) {
            colors.push_back(color);
        }
        return colors;
    }

    std::shared_ptr<const engine::Mesh> mesh = [] {
        // Two submeshes: the body's paint and its windows.
        const auto box = engine::MeshShapes::box({2, 1, 4});
        // Each pair is a first index and a count: 30 indices, ten triangles, for paint and the
        // last 6, two triangles, for glass.
        engine::Mesh::Data data{
            box->positions(), box->normals(), box->uvs(), box->indices(), {{0, 30}, {30, 6}}};
        return std::make_shared<const engine::Mesh>("Body", std::move(data));
    }();
    // Held as const, so the tests cannot change the shared materials through these pointers.
    std::shared_ptr<const Material> paint;
    std::shared_ptr<const Material> glass;
    MeshRenderer* first = nullptr;
    MeshRenderer* second = nullptr;
};

TEST_F(MaterialTest, PaintingOneInstanceLeavesTheOtherAndTheModelAsTheyWere) {
    // Asking for the material makes the instance's own copy of slot 0, and the colour goes to that
    // copy.
    first->material().setColor(kRed);
    frames(1);

    EXPECT_EQ(first->drawnMaterial(0).color(), kRed);
    EXPECT_EQ(first->drawnMaterial(0).name(), "Paint (Instance)");
    EXPECT_EQ(second->drawnMaterial(0).color(), kFactoryPaint);
    EXPECT_EQ(first->sharedMaterial()->color(), kFactoryPaint);
    // Compares addresses: the untouched instance must still draw with the shared object itself,
    // not with an equal copy.
    EXPECT_EQ(&second->drawnMaterial(0), paint.get());
    EXPECT_EQ(drawnColors(*first), (std::vector<Color>{kRed, kGlass}));
    EXPECT_EQ(drawnColors(*second), (std::vector<Color>{kFactoryPaint, kGlass}));

    // The same copy serves every later change; the glass slot is still the model's.
    first->material().setEmissionStrength(2);
    // A fresh copy of the shared paint would have lost the red, so the colour surviving shows that
    // the first copy was kept.
    EXPECT_EQ(first->drawnMaterial(0).color(), kRed);
    EXPECT_TRUE(first->hasOwnMaterial(0));
    EXPECT_FALSE(first->hasOwnMaterial(1));
    EXPECT_EQ(&first->drawnMaterial(1), glass.get());
}

TEST_F(MaterialTest, ATextureOnOneSlotOfOneInstanceStaysThere) {
    auto texture = std::make_shared<const engine::Texture>(
        "Orange", 1, 1, std::vector<std::uint8_t>{255, 90, 0, 255});
    ASSERT_NE(second->materialAt(1), nullptr);
    // The copy is made for this slot alone; slot 0 of the same renderer and the shared glass must
    // stay without a texture.
    second->materialAt(1)->setTexture(texture);

    EXPECT_EQ(second->drawnMaterial(1).texture(), texture);
    EXPECT_EQ(second->drawnMaterial(0).texture(), nullptr);
    EXPECT_EQ(first->drawnMaterial(1).texture(), nullptr);
    EXPECT_EQ(glass->texture(), nullptr);
}

TEST_F(MaterialTest, NewSharedMaterialsReplaceTheOwnCopies) {
    first->material().setColor(kRed);
    first->setSharedMaterial(glass);

    EXPECT_FALSE(first->hasOwnMaterial(0));
    // The new list replaces the old one whole, so the count falls from two slots to one and the
    // red copy is gone.
    EXPECT_EQ(first->materialCount(), 1u);
    EXPECT_EQ(&first->drawnMaterial(0), glass.get());
    // Submeshes past the last slot draw with the last one.
    EXPECT_EQ(&first->drawnMaterial(1), glass.get());
}

TEST_F(MaterialTest, ASlotPastTheLastIsRefusedWithALogLine) {
    // Valid slots are 0 and 1; asking for 2 gives null and must not add a slot.
    EXPECT_EQ(first->materialAt(2), nullptr);
    EXPECT_TRUE(log.contains("MeshRenderer on 2-BMW-1.18(Clone): material 2 asked of 2 slots"));
    EXPECT_FALSE(first->hasOwnMaterial(2));

    // A renderer without any slot gets a default one on first use and draws white till then.
    auto& bare = engine.createEntity("Bare").addComponent<MeshRenderer>();
    EXPECT_EQ(bare.drawnMaterial(0).color(), (Color{1, 1, 1, 1}));
    // This first request creates the slot with a material of the renderer's own. There is nothing
    // behind it to share, so sharedMaterial stays null.
    bare.material().setColor(kRed);
    EXPECT_EQ(bare.materialCount(), 1u);
    EXPECT_EQ(bare.sharedMaterial(), nullptr);
    EXPECT_EQ(bare.drawnMaterial(0).color(), kRed);
}

}  // namespace
