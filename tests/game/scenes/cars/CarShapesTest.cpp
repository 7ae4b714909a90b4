/*
 * Checks the meshes built by CarShapes::ring and CarShapes::strip: a sound ring must have the size
 * asked for and wind outwards, while impossible input must give an empty mesh and one log line.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "game/scenes/cars/CarShapes.hpp"

namespace {

TEST(CarShapesTest, RingFacesOutwardsAllRound) {
    const auto ring = game::CarShapes::ring(0.34f, 0.24f, 0.2f, 12);
    ASSERT_FALSE(ring->empty());
    // Extents are half sizes: the outer radius 0.34 along y, and half the 0.2 width, 0.1, along x,
    // which is the ring's axis.
    EXPECT_NEAR(ring->bounds().extents().y, 0.34f, 1e-5f);
    EXPECT_NEAR(ring->bounds().extents().x, 0.1f, 1e-5f);
    // Each triangle winds towards its normal, so no face of the tube is drawn inside out.
    const auto& p = ring->positions();
    const auto& n = ring->normals();
    const auto& index = ring->indices();
    for (std::size_t i = 0; i < index.size(); i += 3) {
        const glm::vec3 turn =
            glm::cross(p[index[i + 1]] - p[index[i]], p[index[i + 2]] - p[index[i]]);
        EXPECT_GT(glm::dot(turn, n[index[i]]), 0.0f) << "triangle " << i / 3;
    }
}

TEST(CarShapesTest, RefusesShapesThatCannotBeMade) {
    struct Case {
        const char* what;
        float outer;
        float inner;
        float width;
        int segments;
    };
    for (const Case c :
         {Case{"inner not below outer", 0.3f, 0.3f, 0.2f, 12},
          Case{"no width", 0.3f, 0.2f, 0.0f, 12}, Case{"too few segments", 0.3f, 0.2f, 0.2f, 2},
          Case{"not a number", 0.3f, std::nanf(""), 0.2f, 12}}) {
        // A fresh capture for each case keeps the count below to that case's own line.
        engine::LogCapture log;
        EXPECT_TRUE(game::CarShapes::ring(c.outer, c.inner, c.width, c.segments)->empty())
            << c.what;
        EXPECT_EQ(log.records().size(), 1u) << c.what;
    }
    // Both points are (1, 1), which leaves the strip no length and no direction.
    engine::LogCapture log;
    EXPECT_TRUE(game::CarShapes::strip({1.0f, 1.0f}, {1.0f, 1.0f}, 0.1f, 0.1f)->empty());
    EXPECT_EQ(log.records().size(), 1u);
}

}  // namespace
