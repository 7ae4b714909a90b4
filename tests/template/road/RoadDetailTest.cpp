#include <cstddef>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/Random.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "support/EngineFixture.hpp"
#include "template/road/RoadKit.hpp"
#include "template/road/RoadPiece.hpp"
#include "template/road/RoadSettings.hpp"

namespace road_test {
namespace {

using racing::RoadKit;

/// One 50 m piece of road with its meshes at every distance.
class RoadDetailTest : public testing_support::EngineFixture {
protected:
    /// The renderer of the piece's child `part`, or nullptr.
    const engine::MeshRenderer* rendererOf(const char* part) {
        const engine::Entity* entity = piece.findChild(part);
        return entity ? entity->getComponent<engine::MeshRenderer>() : nullptr;
    }

    const racing::RoadSettings settings;
    const RoadKit kit = RoadKit::make(settings);
    engine::Random random{3};
    engine::Entity& piece =
        racing::RoadPiece::build(engine, engine.createEntity("Road"), settings, kit, random, 0);
};

TEST_F(RoadDetailTest, FarRailsStandOnEveryOtherPostThenOnNoneWithTheRailsKept) {
    // A 50 m piece has 13 posts a side under its two rails; a box is 12 triangles.
    const engine::MeshRenderer* renderer = rendererOf("Guard Rails");
    ASSERT_NE(renderer, nullptr);
    struct Case {
        float distance;
        std::size_t triangles;
    };
    for (const Case c :
         {Case{0.0f, 12 * (2 + 26)}, Case{99.0f, 12 * (2 + 26)}, Case{100.0f, 12 * (2 + 14)},
          Case{179.0f, 12 * (2 + 14)}, Case{180.0f, 12 * 2}, Case{400.0f, 12 * 2}}) {
        const auto& mesh = renderer->meshAt(c.distance);
        ASSERT_NE(mesh, nullptr) << c.distance << " m";
        EXPECT_EQ(mesh->triangleCount(), c.triangles) << c.distance << " m";
        // The rails themselves run the piece's length at their height at every distance.
        EXPECT_FLOAT_EQ(mesh->bounds().size().z, settings.pieceLength) << c.distance << " m";
        EXPECT_NEAR(mesh->bounds().max().y, 0.81f, 1e-4f) << c.distance << " m";
    }
}

}  // namespace
}  // namespace road_test
