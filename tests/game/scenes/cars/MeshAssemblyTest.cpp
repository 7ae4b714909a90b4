/*
 * Checks how MeshAssembly gathers transformed copies of meshes into the numbered submeshes of one
 * mesh, and how CarShapes makes rings and strips. The count given to the constructor fixes which
 * submesh numbers exist, add() places a part in one of them, and build() returns the result. Input
 * that cannot be used must leave an empty mesh and a log line, so those tests read a LogCapture
 * beside the mesh.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/render/MeshShapes.hpp"
#include "game/scenes/cars/CarShapes.hpp"
#include "game/scenes/cars/MeshAssembly.hpp"

namespace {

TEST(MeshAssemblyTest, PlacesEachPartInItsSubmesh) {
    const auto cube = engine::MeshShapes::box({1.0f, 1.0f, 1.0f});
    game::MeshAssembly assembly(3);
    assembly.add(0, *cube);
    glm::mat4 turned = glm::translate(glm::mat4(1.0f), {5.0f, 0.0f, 0.0f});
    turned = glm::rotate(turned, glm::half_pi<float>(), glm::vec3(0, 1, 0));
    // Matrices apply from right to left: the cube is stretched to x -1..1, the quarter turn lays
    // that length along z, and the move comes last, which gives x 4.5..5.5 and z -1..1.
    assembly.add(2, *cube, glm::scale(turned, {2.0f, 1.0f, 1.0f}));
    const auto mesh = assembly.build("Parts");

    ASSERT_EQ(mesh->submeshes().size(), 3u);
    EXPECT_EQ(mesh->submeshes()[0].indexCount, cube->indices().size());
    // An unused submesh keeps its place with no indices, so the part added to submesh 2 is still
    // found at 2.
    EXPECT_EQ(mesh->submeshes()[1].indexCount, 0u);
    EXPECT_EQ(mesh->submeshes()[2].indexCount, cube->indices().size());
    // The stretched cube, turned a quarter, reaches 1 m along z about x = 5.
    EXPECT_NEAR(mesh->bounds().max().x, 5.5f, 1e-5f);
    EXPECT_NEAR(mesh->bounds().max().z, 1.0f, 1e-5f);
    // The second part is scaled unevenly, so its normals stay at length 1 only if they are not
    // simply scaled along with it.
    for (const glm::vec3& normal : mesh->normals()) {
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
    }
}

TEST(MeshAssemblyTest, DropsAPartForAMissingSubmeshWithALogLine) {
    engine::LogCapture log;
    game::MeshAssembly assembly(1);
    // With one submesh only number 0 exists: 1 is just past the end and -1 lies before the start.
    assembly.add(1, *engine::MeshShapes::box({1.0f, 1.0f, 1.0f}));
    assembly.add(-1, *engine::MeshShapes::box({1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(assembly.build("Empty")->empty());
    EXPECT_EQ(log.records().size(), 2u);
    EXPECT_TRUE(log.containsPart("submesh 1 dropped"));
}

TEST(CarShapesTest, RingFacesOutwardsAllRound) {
    const auto ring = game::CarShapes::ring(0.34f, 0.24f, 0.2f, 12);
    ASSERT_FALSE(ring->empty());
    EXPECT_NEAR(ring->bounds().extents().y, 0.34f, 1e-5f);
    EXPECT_NEAR(ring->bounds().extents().x, 0.1f, 1e-5f);
    // Each triangle winds towards its normal, so no face of the tube is drawn inside out.
    const auto& p = ring->positions();
    const auto& n = ring->normals();
    const auto& index = ring->indices();
    for (std::size_t i = 0; i < index.size(); i += 3) {
        const glm::vec3 turn =
            glm::cross(p[index[i + 1]] - p[index[i]], p[index[i + 2]] - p[index[i]]);
        // Strictly above zero also rejects a triangle without area, since its cross product is
        // zero.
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
    // NaN compares false with every number, so a check such as inner >= outer would not catch the
    // last case by itself.
    for (const Case c :
         {Case{"inner not below outer", 0.3f, 0.3f, 0.2f, 12},
          Case{"no width", 0.3f, 0.2f, 0.0f, 12}, Case{"too few segments", 0.3f, 0.2f, 0.2f, 2},
          Case{"not a number", 0.3f, std::nanf(""), 0.2f, 12}}) {
        engine::LogCapture log;
        EXPECT_TRUE(game::CarShapes::ring(c.outer, c.inner, c.width, c.segments)->empty())
            << c.what;
        EXPECT_EQ(log.records().size(), 1u) << c.what;
    }
    engine::LogCapture log;
    EXPECT_TRUE(game::CarShapes::strip({1.0f, 1.0f}, {1.0f, 1.0f}, 0.1f, 0.1f)->empty());
    EXPECT_EQ(log.records().size(), 1u);
}

}  // namespace
