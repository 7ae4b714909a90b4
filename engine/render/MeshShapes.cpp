/*
 * Builds simple solids and flat faces as meshes, with their texture coordinates and outward
 * normals. Each shape first checks its sizes and answers bad ones through refused() with an empty
 * mesh, never null; good ones are written vertex by vertex into a MeshWriter, whose finish() makes
 * the mesh. Shapes pass the direction a triangle should face and leave its winding to the writer.
 * An extruded profile goes through more steps: its outline is tidied, tested for crossings and
 * area, turned counter-clockwise and split into triangles before caps and sides are written.
 * ramp() is such a profile.
 */
#include "engine/render/MeshShapes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

using Triangle = std::array<std::size_t, 3>;

/// Collects vertices and triangles, winding each triangle to face the side it is told.
class MeshWriter {
public:
    // The three lists grow together, which keeps them the equal length Mesh demands. The returned
    // index is what triangle() takes.
    std::uint32_t vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        data_.positions.push_back(position);
        data_.normals.push_back(normal);
        data_.uvs.push_back(uv);
        return static_cast<std::uint32_t>(data_.positions.size() - 1);
    }

    [[nodiscard]] glm::vec3 position(std::uint32_t v) const { return data_.positions[v]; }

    // Only the sign of the dot product counts, so `facing` need not have unit length. For a = (0,
    // 0, 0), b = (1, 0, 0), c = (0, 0, 1) the cross product is (0, -1, 0); told to face +y, the
    // triangle is stored as a, c, b.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 facing) {
        const glm::vec3& pa = data_.positions[a];
        const glm::vec3 turn = glm::cross(data_.positions[b] - pa, data_.positions[c] - pa);
        if (glm::dot(turn, facing) < 0.0f) {
            std::swap(b, c);
        }
        data_.indices.insert(data_.indices.end(), {a, b, c});
    }

    /// A flat four-cornered face; the corners go round it in order.
    void flatQuad(const std::array<glm::vec3, 4>& corners, glm::vec3 normal,
                  const std::array<glm::vec2, 4>& uvs) {
        // The face gets four vertices of its own, so its normal and texture coordinates are not
        // shared with neighbouring faces and the edges between them stay sharp.
        std::array<std::uint32_t, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) {
            v[i] = vertex(corners[i], normal, uvs[i]);
        }
        triangle(v[0], v[1], v[2], normal);
        triangle(v[0], v[2], v[3], normal);
    }

    // Gives the collected lists away, so it has to be the last call on a writer.
    [[nodiscard]] std::shared_ptr<const Mesh> finish(std::string name) {
        return std::make_shared<const Mesh>(std::move(name), std::move(data_));
    }

private:
    Mesh::Data data_;
};

constexpr std::array<glm::vec2, 4> kQuadUvs{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1),
                                            glm::vec2(0, 1)};

// NaN and infinity fail as well as zero and negative values.
bool positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

std::shared_ptr<const Mesh> refused(std::string name, const std::string& why) {
    Log::error("Mesh " + name + " refused: " + why + "; it is left empty");
    return std::make_shared<const Mesh>(std::move(name));
}

// Positive when b points counter-clockwise of a: (1, 0) and (0, 1) give 1. Zero means they are
// parallel or one has no length.
float cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Half the sum of the cross products of neighbouring points, positive for a counter-clockwise
// outline. The unit square (0, 0), (1, 0), (1, 1), (0, 1) sums to 2 and gives 1; the same points
// in reverse give -1.
float signedArea(const std::vector<glm::vec2>& points) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        twice += cross(points[i], points[(i + 1) % points.size()]);
    }
    return twice * 0.5f;
}

/// The outline without repeated points and without points that lie on the straight line between
/// their neighbours, which would only add slivers to the caps.
std::vector<glm::vec2> withoutRedundantPoints(std::span<const glm::vec2> profile) {
    constexpr float kSame = 1e-6f;
    std::vector<glm::vec2> points;
    for (glm::vec2 p : profile) {
        if (points.empty() || glm::distance(p, points.back()) > kSame) {
            points.push_back(p);
        }
    }
    // The outline closes by itself, so a profile that repeats its first point at the end would
    // otherwise have an edge of no length.
    if (points.size() > 1 && glm::distance(points.front(), points.back()) <= kSame) {
        points.pop_back();
    }
    for (std::size_t i = 0; points.size() >= 3 && i < points.size();) {
        const glm::vec2 in = points[i] - points[(i + points.size() - 1) % points.size()];
        const glm::vec2 out = points[(i + 1) % points.size()] - points[i];
        // Dividing by both lengths would leave the sine of the turn, so the test does not depend
        // on the outline's size. (0, 0), (1, 0), (2, 0) gives 0 and loses its middle point; a
        // spike that doubles straight back has sine 0 too and goes as well.
        if (std::abs(cross(in, out)) <= 1e-6f * glm::length(in) * glm::length(out)) {
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            // Removing a point gives its neighbours new edges, so points already passed are tested
            // again.
            i = 0;
        } else {
            ++i;
        }
    }
    return points;
}

// Tests only the box around a and b, so p must already be known to lie on their line.
bool onSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

// Each cross product tells on which side of one segment an end of the other lies. Opposite signs
// both ways mean a true crossing: (0, 0)-(2, 2) against (0, 2)-(2, 0) gives 4, -4 and -4, 4. A
// zero means an end lies on the other's line, and onSegment() decides whether it touches.
bool segmentsTouch(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    const float abc = cross(b - a, c - a);
    const float abd = cross(b - a, d - a);
    const float cda = cross(d - c, a - c);
    const float cdb = cross(d - c, b - c);
    if (((abc > 0 && abd < 0) || (abc < 0 && abd > 0)) &&
        ((cda > 0 && cdb < 0) || (cda < 0 && cdb > 0))) {
        return true;
    }
    return (abc == 0 && onSegment(a, b, c)) || (abd == 0 && onSegment(a, b, d)) ||
           (cda == 0 && onSegment(c, d, a)) || (cdb == 0 && onSegment(c, d, b));
}

bool crossesItself(const std::vector<glm::vec2>& points) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Starts two edges on because neighbouring edges share a point and would count as
        // touching. This also keeps points[i + 1] in range. A triangle has no pair left to test.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) {
                continue;  // the closing edge meets the first at their shared point
            }
            if (segmentsTouch(points[i], points[i + 1], points[j], points[(j + 1) % n])) {
                return true;
            }
        }
    }
    return false;
}

// The corners must wind counter-clockwise. A point on an edge counts as inside, so no ear is cut
// along a line that touches another corner.
bool insideOrOnTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return cross(b - a, p - a) >= 0.0f && cross(c - b, p - b) >= 0.0f &&
           cross(a - c, p - c) >= 0.0f;
}

/// Ear clipping of a simple outline wound counter-clockwise; nullopt when rounding leaves no ear.
std::optional<std::vector<Triangle>> triangulate(const std::vector<glm::vec2>& points) {
    // Holds the indices of the points not yet clipped. isEar sees it by reference and so tests
    // only against what is left of the outline.
    std::vector<std::size_t> ring(points.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
        ring[i] = i;
    }
    auto isEar = [&](std::size_t a, std::size_t b, std::size_t c) {
        // A corner that turns right or runs straight on cannot be cut off as an ear.
        if (cross(points[b] - points[a], points[c] - points[b]) <= 0.0f) {
            return false;
        }
        for (std::size_t k : ring) {
            if (k != a && k != b && k != c &&
                insideOrOnTriangle(points[k], points[a], points[b], points[c])) {
                return false;
            }
        }
        return true;
    };
    std::vector<Triangle> triangles;
    while (ring.size() > 3) {
        bool clipped = false;
        // In the L (0, 0), (2, 0), (2, 1), (1, 1), (1, 2), (0, 2), point 0 fails because (1, 1)
        // lies on the long edge of its triangle. Point 1 passes, is stored as triangle 0, 1, 2 and
        // leaves the ring.
        for (std::size_t i = 0; i < ring.size() && !clipped; ++i) {
            const std::size_t a = ring[(i + ring.size() - 1) % ring.size()];
            const std::size_t c = ring[(i + 1) % ring.size()];
            if (isEar(a, ring[i], c)) {
                triangles.push_back({a, ring[i], c});
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
            }
        }
        if (!clipped) {
            return std::nullopt;
        }
    }
    // Needs at least three points from the caller. Each ear takes one point away, so n points give
    // n - 2 triangles.
    triangles.push_back({ring[0], ring[1], ring[2]});
    return triangles;
}

/// The profile point (z, y) at `x` across the width.
glm::vec3 onSide(float x, glm::vec2 point) {
    return {x, point.y, point.x};
}

void addCaps(MeshWriter& writer, const std::vector<glm::vec2>& points,
             const std::vector<Triangle>& triangles, float halfWidth) {
    glm::vec2 low = points.front();
    glm::vec2 high = low;
    for (glm::vec2 p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The lower limit keeps the division below from a zero width or height. Texture coordinates
    // run from 0 to 1 over the box around the profile.
    const glm::vec2 span = glm::max(high - low, glm::vec2(1e-6f));
    for (const float side : {1.0f, -1.0f}) {
        const glm::vec3 facing(side, 0.0f, 0.0f);
        // Holds one vertex per profile point in the same order, so the triangles' point indices
        // serve here too. Both caps use the same triangles; writer.triangle() turns them for each
        // side.
        std::vector<std::uint32_t> v;
        for (glm::vec2 p : points) {
            v.push_back(writer.vertex(onSide(side * halfWidth, p), facing, (p - low) / span));
        }
        for (const Triangle& t : triangles) {
            writer.triangle(v[t[0]], v[t[1]], v[t[2]], facing);
        }
    }
}

/// One flat face per outline edge; `points` wind counter-clockwise, so each edge's outside lies
/// to its right.
void addSides(MeshWriter& writer, const std::vector<glm::vec2>& points, float halfWidth) {
    // The whole length is needed before the first face, to make u run from 0 to 1 around the
    // outline. Edges of 3, 4 and 5 add up to 12, so the first face ends at u = 0.25.
    float perimeter = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        perimeter += glm::distance(points[i], points[(i + 1) % points.size()]);
    }
    float travelled = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 from = points[i];
        const glm::vec2 to = points[(i + 1) % points.size()];
        const glm::vec2 along = to - from;
        // `along` is (z, y), and its right-hand side is (y, -x) of that pair. A bottom edge
        // towards +z, along = (2, 0), gives (0, -1, 0), straight down. An edge of no length would
        // give NaN here, which is why repeated points are dropped beforehand.
        const glm::vec3 normal = glm::normalize(glm::vec3(0.0f, -along.x, along.y));
        const float u0 = travelled / perimeter;
        travelled += glm::length(along);
        const float u1 = travelled / perimeter;
        writer.flatQuad({onSide(-halfWidth, from), onSide(halfWidth, from), onSide(halfWidth, to),
                         onSide(-halfWidth, to)},
                        normal,
                        {glm::vec2(u0, 0), glm::vec2(u0, 1), glm::vec2(u1, 1), glm::vec2(u1, 0)});
    }
}

bool finite(std::span<const glm::vec2> points) {
    for (glm::vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<const Mesh> MeshShapes::box(glm::vec3 size) {
    if (!positive(size.x) || !positive(size.y) || !positive(size.z)) {
        return refused("Box", "its size is not positive");
    }
    const glm::vec3 half = size * 0.5f;
    MeshWriter writer;
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes follow in turn: for y (1) they are z (2) and x (0). A box of size (2,
        // 4, 6) has its +y face centred on (0, 2, 0), reaching 3 along z and 1 along x.
        const int uAxis = (axis + 1) % 3;
        const int vAxis = (axis + 2) % 3;
        for (const float side : {1.0f, -1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = side;
            glm::vec3 u(0.0f);
            u[uAxis] = half[uAxis];
            glm::vec3 v(0.0f);
            v[vAxis] = half[vAxis];
            const glm::vec3 center = normal * half[axis];
            writer.flatQuad({center - u - v, center + u - v, center + u + v, center - u + v},
                            normal, kQuadUvs);
        }
    }
    return writer.finish("Box");
}

// The axis runs along x through the origin. Caps and tread have separate vertices: the caps'
// normals point along x, the tread's away from the axis, so the tread shades round while the rims
// stay sharp. 8 segments give 36 vertices and 32 triangles.
std::shared_ptr<const Mesh> MeshShapes::cylinder(float radius, float width, int segments) {
    if (!positive(radius) || !positive(width) || segments < 3) {
        return refused("Cylinder", "it needs a positive radius and width and at least 3 segments");
    }
    const float half = width * 0.5f;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    auto radial = [step](int i) {
        const float angle = step * static_cast<float>(i);
        return glm::vec3(0.0f, std::cos(angle), std::sin(angle));
    };
    MeshWriter writer;
    for (const float side : {1.0f, -1.0f}) {
        const glm::vec3 facing(side, 0.0f, 0.0f);
        const std::uint32_t center = writer.vertex(facing * half, facing, glm::vec2(0.5f));
        std::vector<std::uint32_t> rim;
        for (int i = 0; i < segments; ++i) {
            const glm::vec3 r = radial(i);
            // The cap shows a round cut of the texture: the middle is at (0.5, 0.5) and the rim
            // point at angle 0, straight up, at (1, 0.5).
            rim.push_back(writer.vertex(facing * half + r * radius, facing,
                                        glm::vec2(0.5f) + 0.5f * glm::vec2(r.y, r.z)));
        }
        for (std::size_t i = 0; i < rim.size(); ++i) {
            writer.triangle(center, rim[i], rim[(i + 1) % rim.size()], facing);
        }
    }
    // The seam repeats its column so the tread's texture wraps once around.
    std::vector<std::array<std::uint32_t, 2>> columns;
    for (int i = 0; i <= segments; ++i) {
        const glm::vec3 r = radial(i);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        columns.push_back({writer.vertex(glm::vec3(-half, 0, 0) + r * radius, r, {u, 0.0f}),
                           writer.vertex(glm::vec3(half, 0, 0) + r * radius, r, {u, 1.0f})});
    }
    for (int i = 0; i < segments; ++i) {
        // The sum points out through the middle of the strip. With 3 segments the two directions
        // are 120 degrees apart and still add up to length 1; with 2 they would cancel and give no
        // side to face.
        const glm::vec3 facing = radial(i) + radial(i + 1);
        const auto& a = columns[static_cast<std::size_t>(i)];
        const auto& b = columns[static_cast<std::size_t>(i) + 1];
        writer.triangle(a[0], a[1], b[1], facing);
        writer.triangle(a[0], b[1], b[0], facing);
    }
    return writer.finish("Cylinder");
}

std::shared_ptr<const Mesh> MeshShapes::plane(float width, float length) {
    if (!positive(width) || !positive(length)) {
        return refused("Plane", "its size is not positive");
    }
    const float x = width * 0.5f;
    const float z = length * 0.5f;
    MeshWriter writer;
    // Lies at y = 0 around the origin, with u growing along x and v along z.
    writer.flatQuad(
        {glm::vec3(-x, 0, -z), glm::vec3(x, 0, -z), glm::vec3(x, 0, z), glm::vec3(-x, 0, z)},
        glm::vec3(0, 1, 0), kQuadUvs);
    return writer.finish("Plane");
}

std::shared_ptr<const Mesh> MeshShapes::quad(float width, float height) {
    if (!positive(width) || !positive(height)) {
        return refused("Quad", "its size is not positive");
    }
    const float x = width * 0.5f;
    const float y = height * 0.5f;
    MeshWriter writer;
    // These corners wind towards +z, so writer.triangle() swaps both triangles to face -z.
    writer.flatQuad(
        {glm::vec3(-x, -y, 0), glm::vec3(x, -y, 0), glm::vec3(x, y, 0), glm::vec3(-x, y, 0)},
        glm::vec3(0, 0, -1), kQuadUvs);
    return writer.finish("Quad");
}

// Rows run from the +y pole down to the -y pole, and each row repeats its first column at u = 1 so
// the texture closes. The poles have one vertex per column, each with its own u. At least 2 rings
// are needed because a single band would touch both poles and lose both its triangles.
std::shared_ptr<const Mesh> MeshShapes::sphere(float radius, int segments, int rings) {
    if (!positive(radius) || segments < 3 || rings < 2) {
        return refused("Sphere", "it needs a positive radius, 3 segments and 2 rings");
    }
    MeshWriter writer;
    const auto columns = static_cast<std::size_t>(segments) + 1;
    std::vector<std::uint32_t> grid;
    for (int ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / static_cast<float>(rings);
        const float polar = std::numbers::pi_v<float> * v;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float around = 2.0f * std::numbers::pi_v<float> * u;
            const glm::vec3 n(std::sin(polar) * std::cos(around), std::cos(polar),
                              std::sin(polar) * std::sin(around));
            grid.push_back(writer.vertex(n * radius, n, {u, 1.0f - v}));
        }
    }
    for (std::size_t ring = 0; ring < static_cast<std::size_t>(rings); ++ring) {
        for (std::size_t s = 0; s < static_cast<std::size_t>(segments); ++s) {
            // Rows lie one after another in the grid: with 8 segments a row has 9 vertices, so
            // ring 1, s = 2 gives a = 11 and, one row below, c = 20.
            const std::uint32_t a = grid[ring * columns + s];
            const std::uint32_t b = grid[ring * columns + s + 1];
            const std::uint32_t c = grid[(ring + 1) * columns + s];
            const std::uint32_t d = grid[(ring + 1) * columns + s + 1];
            // Next to a pole two corners of the band meet, so the band takes one triangle there.
            const glm::vec3 facing =
                writer.position(a) + writer.position(b) + writer.position(c) + writer.position(d);
            if (ring > 0) {
                writer.triangle(a, b, d, facing);
            }
            if (ring + 1 < static_cast<std::size_t>(rings)) {
                writer.triangle(a, d, c, facing);
            }
        }
    }
    return writer.finish("Sphere");
}

std::shared_ptr<const Mesh> MeshShapes::extrudedProfile(std::string name,
                                                        std::span<const glm::vec2> profile,
                                                        float width) {
    if (!positive(width) || !finite(profile)) {
        return refused(std::move(name), "its width is not positive or a point is not a number");
    }
    // Comes after the check for finite points, because comparisons with NaN would drop points
    // without a word. An empty profile gets this far and is refused below for having fewer than 3
    // points.
    std::vector<glm::vec2> points = withoutRedundantPoints(profile);
    // Tested before the area, because the halves of a figure of eight can cancel to an area of 0
    // and the log would then name the wrong reason.
    if (points.size() >= 3 && crossesItself(points)) {
        return refused(std::move(name), "its profile crosses itself");
    }
    if (points.size() < 3 || std::abs(signedArea(points)) <= 1e-8f) {
        return refused(std::move(name), "its profile encloses no area");
    }
    // Callers may wind the profile either way. triangulate() and addSides() both need it
    // counter-clockwise: reversed, no convex corner would pass as an ear and the side normals
    // would point inwards.
    if (signedArea(points) < 0.0f) {
        std::reverse(points.begin(), points.end());
    }
    const auto triangles = triangulate(points);
    if (!triangles) {
        return refused(std::move(name), "its profile could not be split into triangles");
    }
    MeshWriter writer;
    addCaps(writer, points, *triangles, width * 0.5f);
    addSides(writer, points, width * 0.5f);
    return writer.finish(std::move(name));
}

// The base lies at y = 0 and the slope rises from -z to +z. For height 1 and length 4 the profile
// is (-2, 0), (2, 0), (2, 1), already counter-clockwise with area 2. The width is left to
// extrudedProfile() to check.
std::shared_ptr<const Mesh> MeshShapes::ramp(float width, float height, float length) {
    if (!positive(height) || !positive(length)) {
        return refused("Ramp", "its size is not positive");
    }
    const float z = length * 0.5f;
    const std::array<glm::vec2, 3> profile{glm::vec2(-z, 0), glm::vec2(z, 0), glm::vec2(z, height)};
    return extrudedProfile("Ramp", profile, width);
}

}  // namespace engine
