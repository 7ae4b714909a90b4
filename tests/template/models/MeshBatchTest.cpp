/*
 * Checks that a batch merges transformed parts into one mesh with a fixed number of submeshes, and
 * that parts for a submesh outside that number are left out and logged.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/render/MeshShapes.hpp"
#include "template/models/MeshBatch.hpp"

namespace {

TEST(MeshBatchTest, PlacesEachPartInItsSubmesh) {
    const auto cube = engine::MeshShapes::box({1.0f, 1.0f, 1.0f});
    racing::MeshBatch batch(3);
    batch.add(0, *cube);
    // The matrices apply from right to left: the cube is stretched to 2 m along x, the quarter
    // turn brings that length onto z, and the move shifts it to x = 5. It then spans 4.5 to 5.5 in
    // x and -1 to 1 in z.
    glm::mat4 turned = glm::translate(glm::mat4(1.0f), {5.0f, 0.0f, 0.0f});
    turned = glm::rotate(turned, glm::half_pi<float>(), glm::vec3(0, 1, 0));
    batch.add(2, *cube, glm::scale(turned, {2.0f, 1.0f, 1.0f}));
    const auto mesh = batch.build("Parts");

    ASSERT_EQ(mesh->submeshes().size(), 3u);
    EXPECT_EQ(mesh->submeshes()[0].indexCount, cube->indices().size());
    // A submesh without parts stays in the mesh, so the numbers of those after it do not shift.
    EXPECT_EQ(mesh->submeshes()[1].indexCount, 0u);
    EXPECT_EQ(mesh->submeshes()[2].indexCount, cube->indices().size());
    // The stretched cube, turned a quarter, reaches 1 m along z about x = 5.
    EXPECT_NEAR(mesh->bounds().max().x, 5.5f, 1e-5f);
    EXPECT_NEAR(mesh->bounds().max().z, 1.0f, 1e-5f);
    // The stretch would change the length of some normals, so they need normalising after the
    // transform.
    for (const glm::vec3& normal : mesh->normals()) {
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
    }
}

TEST(MeshBatchTest, DropsAPartForAMissingSubmeshWithALogLine) {
    engine::LogCapture log;
    racing::MeshBatch batch(1);
    // With one submesh only index 0 exists, so this is one past the end and the next call is below
    // the start.
    batch.add(1, *engine::MeshShapes::box({1.0f, 1.0f, 1.0f}));
    batch.add(-1, *engine::MeshShapes::box({1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(batch.build("Empty")->empty());
    EXPECT_EQ(log.records().size(), 2u);
    EXPECT_TRUE(log.containsPart("submesh 1 dropped"));
}

}  // namespace
