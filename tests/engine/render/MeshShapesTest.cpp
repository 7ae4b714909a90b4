/*
 * Checks generated meshes by geometric properties instead of stored vertex lists, so a builder may
 * reorder vertices or triangulate differently and still pass. The helpers read triangles through
 * the index buffer and test closure, winding against the stored normals and enclosed volume.
 * Closed shapes must meet those checks plus tight bounds, while flat sheets are tested for the
 * side they face. The remaining tests feed in unusable profiles, sizes and raw mesh data,
 * expecting an empty mesh and a logged reason, and check which box a range of indices gets.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshShapes.hpp"

namespace {

using engine::Mesh;
using engine::MeshShapes;

// Three consecutive indices make a triangle, so corner k (0 to 2) of triangle 2 is found at index
// 6 + k. Neither lookup is range-checked, so callers must stay below triangleCount().
glm::vec3 corner(const Mesh& mesh, std::size_t triangle, int k) {
    return mesh.positions()[mesh.indices()[triangle * 3 + static_cast<std::size_t>(k)]];
}

/// Volume by the divergence theorem: positive only when every face points outwards.
double signedVolume(const Mesh& mesh) {
    // A triangle and the origin span a tetrahedron whose signed volume is a sixth of dot(a,
    // cross(b, c)). On a closed surface the parts outside the shape cancel, so the origin may lie
    // anywhere; on an open one the sum is not a volume.
    double sixTimes = 0.0;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        sixTimes +=
            glm::dot(corner(mesh, t, 0), glm::cross(corner(mesh, t, 1), corner(mesh, t, 2)));
    }
    return sixTimes / 6.0;
}

/// Every edge, keyed by its end positions, must be walked once each way: the surface is closed
/// and neighbouring triangles agree on their winding. Returns the first offending edge.
std::string edgeFault(const Mesh& mesh) {
    using Point = std::tuple<long, long, long>;
    // Vertices that share a place but differ in normal or uv must count as one point, so positions
    // are rounded to 1e-4: 0.25 becomes 2500. Integers also give the map an exact ordering.
    auto key = [](glm::vec3 p) {
        return Point{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    // Direction is part of the key: a to b and b to a are separate entries.
    std::map<std::pair<Point, Point>, int> walked;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        for (int k = 0; k < 3; ++k) {
            // The modulo closes the triangle, giving the edges 0-1, 1-2 and 2-0.
            ++walked[{key(corner(mesh, t, k)), key(corner(mesh, t, (k + 1) % 3))}];
        }
    }
    for (const auto& [edge, count] : walked) {
        const auto back = walked.find({edge.second, edge.first});
        // A hole leaves an edge without its way back, while a neighbour wound the wrong way walks
        // the same direction twice, so both faults are caught here.
        if (count != 1 || back == walked.end() || back->second != 1) {
            // The message gives the edge's start in rounded units, so a coordinate of 0.3 reads as
            // 3000.
            const auto [x, y, z] = edge.first;
            return "edge from (" + std::to_string(x) + "," + std::to_string(y) + "," +
                   std::to_string(z) + ") walked " + std::to_string(count) + " times";
        }
    }
    return {};
}

/// Triangles whose winding disagrees with the normals stored at their corners.
int trianglesAgainstNormals(const Mesh& mesh) {
    int against = 0;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        // The direction of this cross product follows the winding and its length is twice the
        // area. The test below uses just the sign, so it is not normalised.
        const glm::vec3 face = glm::cross(corner(mesh, t, 1) - corner(mesh, t, 0),
                                          corner(mesh, t, 2) - corner(mesh, t, 0));
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 n = mesh.normals()[mesh.indices()[t * 3 + static_cast<std::size_t>(k)]];
            // Zero counts as a disagreement too, so a triangle collapsed to a line is caught. The
            // break keeps the tally at one per triangle, however many of its corners fail.
            if (glm::dot(face, n) <= 0.0f) {
                ++against;
                break;
            }
        }
    }
    return against;
}

// Compares axis by axis with EXPECT, so a failure in one component does not hide the others.
void expectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A hatchback seen from its right side, (z forward, y up): the windscreen's foot and the tail
// make reflex corners, so the caps need a real triangulation.
const std::vector<glm::vec2> kCarProfile{
    {-2.0f, 0.3f}, {2.1f, 0.3f},  {2.2f, 0.8f},   {1.0f, 0.9f},   {0.3f, 1.4f},
    {-1.3f, 1.4f}, {-1.8f, 1.0f}, {-1.6f, 0.95f}, {-2.1f, 0.85f},
};

// Shoelace formula: the cross products of neighbouring points add up to twice the signed area, and
// the modulo joins the last point to the first. Taking the absolute value makes the result the
// same for either winding.
double profileArea(const std::vector<glm::vec2>& points) {
    double twice = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 a = points[i];
        const glm::vec2 b = points[(i + 1) % points.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return std::abs(twice) * 0.5;
}

// Works on a copy, so the caller's profile keeps its own winding.
std::vector<glm::vec2> reversed(std::vector<glm::vec2> points) {
    std::reverse(points.begin(), points.end());
    return points;
}

TEST(MeshShapesTest, ClosedShapesFaceOutwardsWithConsistentWindingAndTightBounds) {
    // Profile points are (z, y) pairs. This square has area 4, so extruded to a width of 0.5 it
    // encloses 2, centred on x = 0.
    const std::vector<glm::vec2> square{{-1, 0}, {1, 0}, {1, 2}, {-1, 2}};
    // A regular polygon of n sides inscribed in a unit circle has area n/2 sin(2 pi / n).
    const double hexagonArea = 3.0 * std::sin(2.0 * std::numbers::pi / 6.0);
    struct Case {
        const char* name;
        std::shared_ptr<const Mesh> mesh;
        double volume;
        // Set per case because a faceted sphere encloses less than the true one: 33.5 is the ideal
        // volume here, and a tenth of it is allowed as error.
        double volumeTolerance;
        glm::vec3 min;
        glm::vec3 max;
    };
    // Expected values come from the dimensions: the ramp is half of a 3 x 1 x 4 block, so 6. The
    // wheel's axle runs along x and its hexagon has corners at y = 1 and -1, so it reaches just
    // sin(60 degrees), about 0.866, along z. Both windings of a profile must give the same solid.
    const Case cases[] = {
        {"box", MeshShapes::box({2, 1, 4}), 8.0, 1e-4, {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {"wheel",
         MeshShapes::cylinder(1.0f, 0.5f, 6),
         hexagonArea * 0.5,
         1e-4,
         {-0.25f, -1, -std::sin(std::numbers::pi_v<float> / 3)},
         {0.25f, 1, std::sin(std::numbers::pi_v<float> / 3)}},
        {"sphere",
         MeshShapes::sphere(2.0f, 16, 12),
         4.0 / 3.0 * std::numbers::pi * 8.0,
         0.1 * 33.5,
         {-2, -2, -2},
         {2, 2, 2}},
        {"ramp", MeshShapes::ramp(3.0f, 1.0f, 4.0f), 6.0, 1e-4, {-1.5f, 0, -2}, {1.5f, 1, 2}},
        {"square wound anticlockwise",
         MeshShapes::extrudedProfile("Slab", square, 0.5f),
         2.0,
         1e-4,
         {-0.25f, 0, -1},
         {0.25f, 2, 1}},
        {"square wound clockwise",
         MeshShapes::extrudedProfile("Slab", reversed(square), 0.5f),
         2.0,
         1e-4,
         {-0.25f, 0, -1},
         {0.25f, 2, 1}},
        {"concave car body",
         MeshShapes::extrudedProfile("Body", kCarProfile, 1.8f),
         profileArea(kCarProfile) * 1.8,
         1e-3,
         {-0.9f, 0.3f, -2.1f},
         {0.9f, 1.4f, 2.2f}},
        {"car body wound clockwise",
         MeshShapes::extrudedProfile("Body", reversed(kCarProfile), 1.8f),
         profileArea(kCarProfile) * 1.8,
         1e-3,
         {-0.9f, 0.3f, -2.1f},
         {0.9f, 1.4f, 2.2f}},
    };
    for (const Case& c : cases) {
        const Mesh& mesh = *c.mesh;
        // An empty mesh would pass the edge and normal checks below without testing anything, so
        // the test stops here instead.
        ASSERT_FALSE(mesh.empty()) << c.name;
        EXPECT_EQ(edgeFault(mesh), "") << c.name;
        EXPECT_EQ(trianglesAgainstNormals(mesh), 0) << c.name;
        EXPECT_NEAR(signedVolume(mesh), c.volume, c.volumeTolerance) << c.name;
        expectNear(mesh.bounds().min(), c.min, std::string(c.name) + " bounds min");
        expectNear(mesh.bounds().max(), c.max, std::string(c.name) + " bounds max");
        // Must be an ASSERT, since the next line indexes the first submesh.
        ASSERT_EQ(mesh.submeshes().size(), 1u) << c.name;
        EXPECT_EQ(mesh.submeshes()[0].indexCount, mesh.indices().size()) << c.name;
    }
}

// A sheet has a border and no volume, so the closed-surface checks do not apply. Agreement between
// winding and normals is not enough either, as both could point the wrong way together; the faces
// are therefore also compared with a fixed direction.
TEST(MeshShapesTest, FlatShapesFaceTheirDocumentedSide) {
    struct Case {
        const char* name;
        std::shared_ptr<const Mesh> mesh;
        glm::vec3 facing;
    };
    const Case cases[] = {
        {"plane", MeshShapes::plane(4, 2), {0, 1, 0}},
        {"quad", MeshShapes::quad(0.5f, 0.1f), {0, 0, -1}},
    };
    for (const Case& c : cases) {
        // Guards the loop below, which reads triangles 0 and 1.
        ASSERT_EQ(c.mesh->triangleCount(), 2u) << c.name;
        EXPECT_EQ(trianglesAgainstNormals(*c.mesh), 0) << c.name;
        for (std::size_t t = 0; t < 2; ++t) {
            const glm::vec3 face = glm::cross(corner(*c.mesh, t, 1) - corner(*c.mesh, t, 0),
                                              corner(*c.mesh, t, 2) - corner(*c.mesh, t, 0));
            EXPECT_GT(glm::dot(face, c.facing), 0.0f) << c.name;
        }
    }
    // Extents are half sizes, so a 4 by 2 plane gives 2 along x and 1 along z.
    expectNear(MeshShapes::plane(4, 2)->bounds().extents(), {2, 0, 1}, "plane extents");
    expectNear(MeshShapes::quad(0.5f, 0.1f)->bounds().extents(), {0.25f, 0.05f, 0}, "quad extents");
}

TEST(MeshShapesTest, UnusableShapesLogAndComeOutEmpty) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // The two lobes of the bow tie have opposite signs, so its signed area is 0. The expected
    // message is still the crossing one, which pins down which reason is reported.
    const std::vector<glm::vec2> bowTie{{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    const std::vector<glm::vec2> line{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const std::vector<glm::vec2> twoPoints{{0, 0}, {1, 1}};
    const std::vector<glm::vec2> withNan{{0, 0}, {1, 0}, {nan, 1}};
    // The fourth point (1, 0) lies on the first edge without passing through it; such a touch must
    // be refused like a crossing.
    const std::vector<glm::vec2> touching{{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}};
    const std::vector<glm::vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        const char* name;
        // A function rather than a finished mesh, so that the shape is built while the loop's log
        // capture is alive.
        std::function<std::shared_ptr<const Mesh>()> make;
        const char* logPart;
    };
    const Case cases[] = {
        {"crossing profile", [&] { return MeshShapes::extrudedProfile("Bow", bowTie, 1); },
         "crosses itself"},
        {"corner touching an edge",
         [&] { return MeshShapes::extrudedProfile("Touch", touching, 1); }, "crosses itself"},
        {"profile on a line", [&] { return MeshShapes::extrudedProfile("Line", line, 1); },
         "encloses no area"},
        {"two points", [&] { return MeshShapes::extrudedProfile("Two", twoPoints, 1); },
         "encloses no area"},
        {"point not a number", [&] { return MeshShapes::extrudedProfile("Nan", withNan, 1); },
         "not a number"},
        {"no width", [&] { return MeshShapes::extrudedProfile("Thin", square, 0); },
         "width is not positive"},
        {"flat box",
         [] {
             return MeshShapes::box({1, 0, 1});
         },
         "Mesh Box refused"},
        {"box not a number",
         [] {
             // NaN compares false with everything, so a plain check for a size of zero or less
             // would let it through.
             return MeshShapes::box({1, nan, 1});
         },
         "Mesh Box refused"},
        {"two-sided cylinder", [] { return MeshShapes::cylinder(1, 1, 2); }, "Mesh Cylinder"},
        {"negative sphere", [] { return MeshShapes::sphere(-1); }, "Mesh Sphere refused"},
        {"ramp without height", [] { return MeshShapes::ramp(1, 0, 1); }, "Mesh Ramp refused"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so a message from an earlier case cannot satisfy this one.
        engine::LogCapture log;
        const auto mesh = c.make();
        // A refused shape still yields a mesh object that can be dereferenced, not a null pointer.
        EXPECT_TRUE(mesh->empty()) << c.name;
        EXPECT_TRUE(mesh->submeshes().empty()) << c.name;
        EXPECT_EQ(mesh->bounds(), engine::Bounds{}) << c.name;
        EXPECT_TRUE(log.containsPart(c.logPart)) << c.name;
    }
}

TEST(MeshShapesTest, EachSubmeshHasTheBoxOfThePositionsItsTrianglesUse) {
    // Two triangles far apart, each a submesh, and a position no triangle uses.
    Mesh::Data data{
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 10, 10}, {12, 10, 10}, {10, 13, 10}, {-50, 0, 0}},
        std::vector<glm::vec3>(7, glm::vec3(0, 0, 1)),
        std::vector<glm::vec2>(7, glm::vec2(0)),
        {0, 1, 2, 3, 4, 5},
        {{0, 3}, {3, 3}}};
    const Mesh mesh("Parts", std::move(data));
    struct Case {
        Mesh::Submesh submesh;
        glm::vec3 min;
        glm::vec3 max;
    };
    // The first two ranges are the mesh's own submeshes, and their boxes leave out the unused
    // position. The range 0+6 covers both, and its box is expected to reach x = -50, so it takes
    // in that position as well.
    const Case cases[] = {{{0, 3}, {0, 0, 0}, {1, 1, 0}},
                          {{3, 3}, {10, 10, 10}, {12, 13, 10}},
                          {{0, 6}, {-50, 0, 0}, {12, 13, 10}}};
    for (const Case& c : cases) {
        const engine::Bounds& box = mesh.boundsOf(c.submesh);
        // Exact comparison works because these small whole numbers have exact float values.
        EXPECT_EQ(box.min(), c.min)
            << "submesh " << c.submesh.firstIndex << "+" << c.submesh.indexCount;
        EXPECT_EQ(box.max(), c.max)
            << "submesh " << c.submesh.firstIndex << "+" << c.submesh.indexCount;
    }
}

TEST(MeshShapesTest, MeshDataThatDoesNotMakeAMeshIsLoggedAndLeftEmpty) {
    // One valid triangle as the baseline. Its submesh list is empty, which is allowed.
    const Mesh::Data good{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                          {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                          {{0, 0}, {1, 0}, {0, 1}},
                          {0, 1, 2},
                          {}};
    struct Case {
        const char* name;
        std::function<void(Mesh::Data&)> spoil;
        const char* logPart;
    };
    const Case cases[] = {
        {"a normal missing", [](Mesh::Data& d) { d.normals.pop_back(); }, "2 normals"},
        {"index past the positions", [](Mesh::Data& d) { d.indices[2] = 3; }, "index 3"},
        {"half a triangle", [](Mesh::Data& d) { d.indices.push_back(0); }, "whole triangles"},
        {"submesh past the indices",
         [](Mesh::Data& d) {
             // Six indices are claimed where the data has three.
             d.submeshes = {{0, 6}};
         },
         "submesh 0+6"},
        {"submesh splitting a triangle",
         [](Mesh::Data& d) {
             // This range ends exactly at the last index, so a check of the end alone would accept
             // it; it fails because it starts inside the triangle.
             d.submeshes = {{1, 2}};
         },
         "submesh 1+2"},
        {"position not a number",
         [](Mesh::Data& d) { d.positions[1].y = std::numeric_limits<float>::infinity(); },
         "not a number"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        // Spoils a copy, so a case carries one fault and the next starts from valid data again.
        Mesh::Data data = good;
        c.spoil(data);
        const Mesh mesh("Spoilt", std::move(data));
        EXPECT_TRUE(mesh.empty()) << c.name;
        EXPECT_TRUE(mesh.positions().empty()) << c.name;
        EXPECT_TRUE(log.containsPart("Mesh Spoilt: ")) << c.name;
        EXPECT_TRUE(log.containsPart(c.logPart)) << c.name;
    }
    // The control: the unspoilt data is accepted without a log record, which ties the refusals
    // above to the spoiling.
    engine::LogCapture log;
    const Mesh mesh("Good", good);
    EXPECT_EQ(mesh.triangleCount(), 1u);
    // Data without submeshes gets one that spans the whole index list.
    EXPECT_EQ(mesh.submeshes(), (std::vector<Mesh::Submesh>{{0, 3}}));
    EXPECT_TRUE(log.records().empty());
}

}  // namespace
