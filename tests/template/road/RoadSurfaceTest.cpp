#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
using racing::RoadPiece;
using racing::RoadSettings;

/// An upward face of the ground as the world sees it, and the material it is drawn with.
struct Face {
    glm::vec2 a, b, c;
    std::string material;
    [[nodiscard]] bool covers(glm::vec2 p) const {
        auto side = [](glm::vec2 from, glm::vec2 to, glm::vec2 q) {
            return (to.x - from.x) * (q.y - from.y) - (to.y - from.y) * (q.x - from.x);
        };
        const float ab = side(a, b, p);
        const float bc = side(b, c, p);
        const float ca = side(c, a, p);
        return (ab > 0.0f && bc > 0.0f && ca > 0.0f) || (ab < 0.0f && bc < 0.0f && ca < 0.0f);
    }
};

class RoadSurfaceTest : public testing_support::EngineFixture {
protected:
    /// The ground's upward faces of one piece, from its roadway stretches and verges.
    std::vector<Face> groundOf(const RoadSettings& settings) {
        const RoadKit kit = RoadKit::make(settings);
        engine::Random random(3);
        engine::Entity& piece =
            RoadPiece::build(engine, engine.createEntity("Road"), settings, kit, random, 0);
        std::vector<Face> faces;
        for (const engine::Entity* child : piece.children()) {
            if (child->name() != "Roadway" && child->name() != "Verge") {
                continue;
            }
            const auto* renderer = child->getComponent<engine::MeshRenderer>();
            const glm::mat4& toWorld = child->transform().localToWorld();
            const engine::Mesh& mesh = *renderer->mesh();
            extents.push_back(mesh.bounds().size());
            for (std::size_t s = 0; s < mesh.submeshes().size(); ++s) {
                const engine::Mesh::Submesh& sub = mesh.submeshes()[s];
                for (std::uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount;
                     i += 3) {
                    glm::vec3 corner[3];
                    for (int k = 0; k < 3; ++k) {
                        corner[k] = glm::vec3(
                            toWorld * glm::vec4(mesh.positions()[mesh.indices()[i + k]], 1.0f));
                    }
                    const glm::vec3 normal =
                        glm::cross(corner[1] - corner[0], corner[2] - corner[0]);
                    if (normal.y < 0.9f * glm::length(normal)) {
                        continue;
                    }
                    faces.push_back({{corner[0].x, corner[0].z},
                                     {corner[1].x, corner[1].z},
                                     {corner[2].x, corner[2].z},
                                     renderer->sharedMaterials()[s]->name()});
                }
            }
        }
        return faces;
    }

    /// The materials of the triangles over a point (off their edges).
    static std::vector<std::string> groundAt(const std::vector<Face>& faces, glm::vec2 p) {
        std::vector<std::string> under;
        for (const Face& f : faces) {
            if (f.covers(p)) {
                under.push_back(f.material);
            }
        }
        return under;
    }

    /// The size of every surface mesh.
    std::vector<glm::vec3> extents;
};

TEST_F(RoadSurfaceTest, TheGroundOfAPieceIsLaidInStretchesThatCoverItOnceEdgeToEdge) {
    // A 50 m piece of four 3.5 m lanes: asphalt to 7 m, shoulders to 10 m, grass to 45 m,
    // in five stretches of 10 m.
    struct Expected {
        float x;
        const char* material;
    };
    const Expected across[] = {{-44.0f, "Grass"},   {-10.5f, "Grass"},  {-9.5f, "Shoulder"},
                               {-7.5f, "Shoulder"}, {-6.5f, "Asphalt"}, {0.0f, "Asphalt"},
                               {6.5f, "Asphalt"},   {7.5f, "Shoulder"}, {9.5f, "Shoulder"},
                               {10.5f, "Grass"},    {30.0f, "Grass"},   {44.0f, "Grass"}};
    const std::vector<Face> faces = groundOf(RoadSettings{});
    for (float z = 0.5f; z < 50.0f; z += 2.0f) {
        for (const Expected& point : across) {
            const std::vector<std::string> under = groundAt(faces, {point.x, z});
            ASSERT_EQ(under.size(), 1u) << "ground at x " << point.x << ", z " << z;
            EXPECT_EQ(under.front(), point.material) << "at x " << point.x << ", z " << z;
        }
    }
    ASSERT_EQ(extents.size(), 15u) << "five stretches of roadway and two verges";
    for (const glm::vec3& size : extents) {
        // No part longer than a stretch, so a lamp shades only the stretches it reaches.
        EXPECT_NEAR(size.z, 10.0f, 1e-3f);
        EXPECT_LE(size.x, 35.01f);
    }
}

TEST_F(RoadSurfaceTest, StretchesDivideAPieceWhoseLengthIsNoMultipleOfTen) {
    RoadSettings settings;
    settings.pieceLength = 34.0f;
    const std::vector<Face> faces = groundOf(settings);
    // Three stretches of 11.33 m meeting end to end: no gap at the joins, none past the end.
    for (const float z : {0.1f, 11.3f, 11.4f, 22.6f, 22.7f, 33.9f}) {
        EXPECT_EQ(groundAt(faces, {0.0f, z}).size(), 1u) << "the asphalt at z " << z;
        EXPECT_EQ(groundAt(faces, {-30.0f, z}).size(), 1u) << "the grass at z " << z;
    }
    EXPECT_TRUE(groundAt(faces, {0.0f, 34.1f}).empty());
    ASSERT_EQ(extents.size(), 9u);
    for (const glm::vec3& size : extents) {
        EXPECT_NEAR(size.z, 34.0f / 3.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace road_test
