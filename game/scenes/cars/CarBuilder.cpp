/*
 * Builds a complete drivable car from a design spec: procedural meshes, materials, lamps, plates,
 * stickers, wheels, shadows, physics and the vehicle controller. A `Layout` is worked out first,
 * and the helpers place their parts from it and the spec, in metres with x to the right, y up and
 * z forward. Body parts are measured from the ground, while the car's own origin sits `restHeight`
 * above it, so the chassis is lowered by that amount. Helpers record the parts they make in
 * `CarModel`, and the controller is wired last, once lamps and wheels exist. Meshes and most
 * materials are cached and shared between cars.
 */
#include "game/scenes/cars/CarBuilder.hpp"

#include "game/online/NetCarScriptManager.hpp"
#include "game/online/NetView.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "engine/render/TextMesh.hpp"
#include "game/behaviours/VehicleLight.hpp"
#include "game/behaviours/wheelAc.hpp"
#include "game/garage/KV_ModApplier.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/scenes/cars/CaliperStyles.hpp"
#include "game/scenes/cars/CarDesign.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "game/scenes/cars/CarShapes.hpp"
#include "game/scenes/cars/CarTextures.hpp"
#include "game/scenes/cars/PaintPalette.hpp"
#include "game/scenes/cars/WheelModels.hpp"
#include "game/sounds/GameSounds.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "template/models/Materials.hpp"
#include "template/models/MeshBatch.hpp"

namespace game {
namespace {

using racing::makeMaterial;

using Style = CarDesign::Style;

// The values are submesh indices, so the material lists given to the renderers in `addChassis`
// must keep this order. The last enumerator of each enum is the submesh count handed to
// `MeshBatch`; a new submesh goes before it and needs a material in the matching place.
enum BodySubmesh { kPaint, kTrim, kChrome, kBodySubmeshes };
enum CabinSubmesh { kSeats, kDashboard, kSteering, kCabinSubmeshes };

// Kilograms per cubic metre of the box around the body: a hatchback comes to about 1300 kg and
// a large SUV to about 2000 kg.
constexpr float kDensity = 115.0f;
// The arches clear the tyre's top by 6 cm.
constexpr float kArchTop = 2.0f * WheelModels::kTyreRadius + 0.06f;
// Half the length of a wheel notch, 8 cm beyond the tyre at either end. The outline, fenders,
// skirts, liners and stickers all measure from it, so they move together when it changes.
constexpr float kArchHalfLength = WheelModels::kTyreRadius + 0.08f;
// Spring newtons per metre per kilogram of car: about 1.7 Hz of bounce on every model.
constexpr float kSpringPerKilogram = 28.0f;
// Scaled by mass like the spring, so light and heavy cars settle alike. Four wheels give 12.8 per
// kilogram against a spring total of 112, and 12.8 / (2 * sqrt(112)) is about 0.6 of critical
// damping.
constexpr float kDamperPerKilogram = 3.2f;
// Tyre grip against the load; a sports car's stiffer set-up grips 30% more.
constexpr float kGrip = 1.3f;

/// Where the parts of a model go, worked out once from its spec. Heights are above the ground.
struct Layout {
    // The nose and tail as z positions, half the car's length either side of the origin: a 4.4 m
    // car has 2.2 and -2.2.
    float front = 0.0f;
    float rear = 0.0f;
    float frontAxle = 0.0f;
    float rearAxle = 0.0f;
    /// Half the distance between the left and right wheel centres.
    float track = 0.0f;
    float tyreWidth = 0.0f;
    // Height of the car's origin above the ground at rest. Subtracting it turns a height above the
    // ground into a y in the car's own space.
    float restHeight = 0.0f;
    float lampY = 0.0f;
    float frontPlateY = 0.0f;
    /// The top of the lower body from the nose back to the tail, z falling.
    std::vector<glm::vec2> topLine;
};

// The wheel colliders are mounted level with the car's origin, and at rest the tyre's centre hangs
// half the travel below them and one radius above the ground. With a travel of 0.2 the origin is
// therefore 0.1 above the tyre's centre.
float restHeightOf(const CarDesign& spec) {
    // The wheel colliders rest halfway into their travel (their default target position).
    return WheelModels::kTyreRadius + 0.5f * spec.suspensionDistance;
}

// Interpolates the height of a side line at `z`. The line must not be empty and its z must fall
// from point to point, or no segment brackets the value. Between (2.0, 0.7) and (1.0, 0.9), z =
// 1.5 gives t = 0.5 and a height of 0.8.
float heightOn(const std::vector<glm::vec2>& line, float z) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a = line[i];
        const glm::vec2 b = line[i + 1];
        if (z <= a.x && z >= b.x) {
            // The floor on the divisor covers two points at the same z: t becomes 0 and the first
            // point's height is taken instead of dividing by zero.
            const float t = (a.x - z) / std::max(a.x - b.x, 1e-6f);
            return a.y + t * (b.y - a.y);
        }
    }
    // Beyond either end the line continues level: ahead of the nose the first height holds, behind
    // the tail the last.
    return z > line.front().x ? line.front().y : line.back().y;
}

/// The nose, cowl, waist and tail points, raised to a fender over each wheel arch wherever the
/// line would run lower than the arch beneath it (a low nose, a low cowl).
std::vector<glm::vec2> topLineOf(const CarDesign& spec, const Layout& layout) {
    // These four points must already run from front to back, because both `heightOn` and the
    // insertion below rely on falling z.
    std::vector<glm::vec2> line{{layout.front, spec.noseHeight},
                                {spec.cowlZ, spec.hoodHeight},
                                {spec.backZ, spec.beltHeight},
                                {layout.rear, spec.deckHeight}};
    constexpr float kFender = kArchTop + 0.1f;
    for (const float axle : {layout.frontAxle, layout.rearAxle}) {
        const float ahead = axle + kArchHalfLength;
        const float behind = axle - kArchHalfLength;
        for (const float z : {ahead, axle, behind}) {
            if (heightOn(line, z) < kFender) {
                // Inserting before the first point further back keeps z falling. The position is
                // searched anew for each insertion, since the vector may have moved its elements.
                const auto at = std::find_if(line.begin(), line.end(),
                                             [z](const glm::vec2& p) { return p.x < z; });
                line.insert(at, {z, kFender});
            }
        }
        // The inserted points alone are not enough: an original point, such as a low cowl lying
        // over the arch, would still pull the line down between them. Lifting every point in the
        // span keeps the whole stretch at or above the fender.
        for (glm::vec2& point : line) {
            if (point.x <= ahead && point.x >= behind) {
                point.y = std::max(point.y, kFender);
            }
        }
    }
    return line;
}

// The order of assignments matters: the track needs the tyre width, the lamp and plate heights
// feed later helpers, and `topLineOf` reads the axles from the partly filled layout, so it comes
// last. With a wheelbase of 2.6 and a shift of 0.1 the axles lie at 1.4 and -1.2.
Layout layoutOf(const CarDesign& spec) {
    Layout layout;
    layout.front = 0.5f * spec.length;
    layout.rear = -0.5f * spec.length;
    layout.frontAxle = spec.axleShift + 0.5f * spec.wheelbase;
    layout.rearAxle = spec.axleShift - 0.5f * spec.wheelbase;
    layout.tyreWidth = WheelModels::kTyreWidth * spec.tyreScale;
    // Keeps the tyre's outer face 3 cm inside the body side. A 1.8 m wide car on 0.2 m tyres gets
    // 0.9 - 0.1 - 0.03 = 0.77, which puts the outer face at 0.87.
    layout.track = 0.5f * spec.width - 0.5f * layout.tyreWidth - 0.03f;
    layout.restHeight = restHeightOf(spec);
    layout.lampY = spec.noseHeight - 0.09f;
    layout.frontPlateY = spec.clearance + 0.2f;
    layout.topLine = topLineOf(spec, layout);
    return layout;
}

/// The lower body seen from the right: along the sills with a notch for each wheel, up the
/// front, back along the top line and down the tail.
std::vector<glm::vec2> bodyOutline(const CarDesign& spec, const Layout& layout) {
    const float sill = spec.clearance;
    // Starting 10 cm in from the tail, together with the last point 12 cm above the sill, cuts off
    // the lower rear corner. The nose gets the same slant further down.
    std::vector<glm::vec2> outline{{layout.rear + 0.1f, sill}};
    // Rear axle first, because the outline travels from tail to nose along the sills; the other
    // order would make it cross itself.
    for (const float axle : {layout.rearAxle, layout.frontAxle}) {
        const float a = kArchHalfLength;
        // Each notch climbs steeply from the sill, slants inwards and runs flat for 40 cm above
        // the axle, a rough round arch in six points.
        outline.insert(outline.end(), {{axle - a, sill},
                                       {axle - a + 0.06f, kArchTop - 0.12f},
                                       {axle - 0.2f, kArchTop},
                                       {axle + 0.2f, kArchTop},
                                       {axle + a - 0.06f, kArchTop - 0.12f},
                                       {axle + a, sill}});
    }
    outline.insert(outline.end(), {{layout.front - 0.1f, sill}, {layout.front, sill + 0.12f}});
    // The top line already falls from nose to tail, so it carries the outline on as it stands,
    // fenders included.
    outline.insert(outline.end(), layout.topLine.begin(), layout.topLine.end());
    outline.push_back({layout.rear, sill + 0.12f});
    return outline;
}

glm::mat4 at(glm::vec3 position) {
    return glm::translate(glm::mat4(1.0f), position);
}

void addBox(racing::MeshBatch& batch, int submesh, glm::vec3 center, glm::vec3 size) {
    batch.add(submesh, *engine::MeshShapes::box(size), at(center));
}

/// A side outline extruded `width` across the middle of the car.
void addProfile(racing::MeshBatch& batch, int submesh, std::span<const glm::vec2> outline,
                float width) {
    batch.add(submesh, *engine::MeshShapes::extrudedProfile("Body Part", outline, width));
}

// Adds a front and a rear pillar on each side of the cabin, plus a middle one on four-door cars.
// They stand 2 cm inside the cabin's half width and follow the same cowl, roof and waist points as
// the glass.
void addPillars(racing::MeshBatch& body, const CarDesign& spec, const Layout& layout) {
    const float x = 0.5f * spec.cabinWidth - 0.02f;
    const glm::vec2 cowl(spec.cowlZ, spec.hoodHeight);
    const glm::vec2 roofFront(spec.roofFrontZ, spec.roofHeight);
    const glm::vec2 roofRear(spec.roofRearZ, spec.roofHeight);
    const glm::vec2 back(spec.backZ, spec.beltHeight);
    for (const float side : {-x, x}) {
        body.add(kPaint, *CarShapes::strip(cowl, roofFront, 0.07f, 0.06f), at({side, 0, 0}));
        body.add(kPaint, *CarShapes::strip(roofRear, back, 0.1f, 0.06f), at({side, 0, 0}));
        if (spec.fourDoors) {
            // The middle pillar stands 45% of the way from cowl to waist: with those at 0.9 and
            // -1.1 it is at z = 0. Its foot is taken from the finished top line, so it also meets
            // a raised fender, and sinks 2 cm into the body to leave no gap.
            const float z = spec.cowlZ - 0.45f * (spec.cowlZ - spec.backZ);
            const glm::vec2 foot(z, heightOn(layout.topLine, z) - 0.02f);
            body.add(kPaint, *CarShapes::strip(foot, {z, spec.roofHeight}, 0.08f, 0.06f),
                     at({side, 0, 0}));
        }
    }
}

// The slab's top is 1.5 cm above the roof height and its lower edge 7.5 cm below that, reaching 4
// cm further out at front and back. It is 2 cm wider than the cabin and so covers the glass's
// upper edges.
void addRoof(racing::MeshBatch& body, const CarDesign& spec) {
    const float top = spec.roofHeight + 0.015f;
    const std::array<glm::vec2, 4> slab{
        glm::vec2(spec.roofFrontZ + 0.04f, top - 0.075f), glm::vec2(spec.roofFrontZ, top),
        glm::vec2(spec.roofRearZ, top), glm::vec2(spec.roofRearZ - 0.04f, top - 0.075f)};
    // The city car's roof contrasts with its paint.
    addProfile(body, spec.style == Style::City ? kChrome : kPaint, slab, spec.cabinWidth + 0.02f);
}

void addTrim(racing::MeshBatch& body, const CarDesign& spec, const Layout& layout) {
    const float sill = spec.clearance;
    addBox(body, kTrim, {0, sill + 0.05f, layout.front - 0.04f}, {spec.width - 0.06f, 0.1f, 0.12f});
    addBox(body, kTrim, {0, sill + 0.05f, layout.rear + 0.04f}, {spec.width - 0.06f, 0.1f, 0.12f});
    // The skirts fill the sill between the back edge of the front arch and the front edge of the
    // rear one. Their length stays positive only while the wheelbase is longer than a whole arch.
    const float skirtFront = layout.frontAxle - kArchHalfLength;
    const float skirtRear = layout.rearAxle + kArchHalfLength;
    for (const float side : {-1.0f, 1.0f}) {
        addBox(body, kTrim,
               {side * 0.5f * spec.width, sill + 0.035f, 0.5f * (skirtFront + skirtRear)},
               {0.05f, 0.07f, skirtFront - skirtRear});
        // A painted block 10 cm outside the cabin and just behind the cowl, where a door mirror
        // hangs.
        addBox(body, kPaint,
               {side * (0.5f * spec.cabinWidth + 0.1f), spec.hoodHeight + 0.1f, spec.cowlZ - 0.15f},
               {0.16f, 0.1f, 0.12f});
    }
    // Liners fill the arches between the wheels, so nobody sees through the car past a tyre.
    const float linerWidth = 2.0f * layout.track - layout.tyreWidth - 0.04f;
    // The width is the space between the inner tyre faces less 2 cm on either side, so turning
    // wheels do not start out touching the liner. A track of 0.77 with 0.2 m tyres gives 1.54 -
    // 0.2 - 0.04 = 1.3.
    for (const float axle : {layout.frontAxle, layout.rearAxle}) {
        addBox(body, kTrim, {0, 0.5f * (kArchTop + sill), axle},
               {linerWidth, kArchTop - sill, 2.0f * kArchHalfLength});
    }
    const float plateTop = layout.frontPlateY + 0.06f;
    const float grilleHeight = spec.style == Style::Suv ? 0.26f : 0.1f;
    // The grille hangs from a fixed top edge 5 cm above the lamp centres, so a taller one grows
    // downwards only.
    const float grilleY = layout.lampY - 0.5f * grilleHeight + 0.05f;
    // Leaves the grille out unless it clears the front plate by 2 cm. With a clearance of 0.15 the
    // plate ends at 0.41: a nose at 0.7 puts the low grille's bottom at 0.56 and it is drawn,
    // while a nose at 0.55 puts it at 0.41 and it is dropped.
    if (grilleY - 0.5f * grilleHeight > plateTop + 0.02f) {
        addBox(body, kTrim, {0, grilleY, layout.front + 0.005f},
               {spec.width - 0.92f, grilleHeight, 0.04f});
    }
}

void addExhausts(racing::MeshBatch& body, const CarDesign& spec, const Layout& layout) {
    // One pipe on the left is the default. Sports cars replace it with a pair in the middle,
    // muscle cars with a pair at each side: a 1.9 m wide one has pipes at -0.6, -0.49, 0.49 and
    // 0.6.
    std::vector<float> xs{-(0.5f * spec.width - 0.4f)};
    if (spec.style == Style::Sports) {
        xs = {-0.12f, 0.12f};
    } else if (spec.style == Style::Muscle) {
        const float outer = 0.5f * spec.width - 0.35f;
        xs = {-outer, -outer + 0.11f, outer - 0.11f, outer};
    }
    const auto pipe = engine::MeshShapes::cylinder(0.045f, 0.16f, 10);
    for (const float x : xs) {
        // The cylinder's axis is x; turned a quarter about y it points backwards.
        glm::mat4 placement = at({x, spec.clearance + 0.1f, layout.rear - 0.02f});
        placement = glm::rotate(placement, glm::half_pi<float>(), glm::vec3(0, 1, 0));
        body.add(kChrome, *pipe, placement);
    }
}

void addStyleDetails(racing::MeshBatch& body, const CarDesign& spec, const Layout& layout) {
    switch (spec.style) {
        case Style::Sports: {
            // The struts are as tall as this 22 cm rise and centred halfway up it, so they reach
            // exactly from the deck to the wing. Changing the height here means changing the
            // struts as well.
            const float wingY = spec.deckHeight + 0.22f;
            addBox(body, kTrim, {0, wingY, layout.rear + 0.3f}, {spec.width - 0.3f, 0.035f, 0.28f});
            for (const float side : {-1.0f, 1.0f}) {
                addBox(body, kTrim,
                       {side * (0.5f * spec.width - 0.45f), wingY - 0.11f, layout.rear + 0.3f},
                       {0.04f, 0.22f, 0.1f});
            }
            break;
        }
        case Style::Muscle: {
            addBox(body, kTrim, {0, spec.deckHeight + 0.025f, layout.rear + 0.1f},
                   {spec.width - 0.2f, 0.05f, 0.15f});
            // Halfway between the front axle and the cowl. The height comes from the finished top
            // line, which a fender may have raised there, and the 10 cm box is sunk 2 cm so that a
            // sloping bonnet shows no gap at its middle.
            const float scoopZ = 0.5f * (layout.frontAxle + spec.cowlZ);
            addBox(body, kTrim, {0, heightOn(layout.topLine, scoopZ) + 0.03f, scoopZ},
                   {0.55f, 0.1f, 0.55f});
            break;
        }
        case Style::Suv:
            for (const float side : {-1.0f, 1.0f}) {
                addBox(body, kChrome,
                       {side * (0.5f * spec.cabinWidth - 0.12f), spec.roofHeight + 0.05f,
                        0.5f * (spec.roofFrontZ + spec.roofRearZ)},
                       {0.05f, 0.05f, spec.roofFrontZ - spec.roofRearZ - 0.2f});
            }
            addBox(body, kChrome, {0, spec.clearance + 0.13f, layout.front + 0.01f},
                   {0.5f * spec.width, 0.06f, 0.06f});
            break;
        case Style::Hatchback:
            addBox(body, kPaint, {0, spec.roofHeight - 0.01f, spec.roofRearZ - 0.06f},
                   {spec.cabinWidth - 0.1f, 0.04f, 0.2f});
            break;
        case Style::City:
            break;
    }
    // Mid-engined cars breathe through intakes behind the doors.
    if (spec.backZ > layout.rearAxle + 0.2f) {
        // This depends on proportions, not style: with the rear axle at -1.2, a waist ending at
        // -0.9 is far enough forward and the intakes go at -0.6.
        for (const float side : {-1.0f, 1.0f}) {
            addBox(body, kTrim,
                   {side * (0.5f * spec.width + 0.005f), 0.62f, layout.rearAxle + 0.6f},
                   {0.02f, 0.22f, 0.4f});
        }
    }
}

// Gathers all the fixed body parts in one mesh, so a car needs a single renderer for them and its
// paint, trim and chrome differ only by submesh. Nothing in here can be hidden or moved on its own
// later.
std::shared_ptr<const engine::Mesh> makeBody(const CarDesign& spec, const Layout& layout) {
    racing::MeshBatch body(kBodySubmeshes);
    addProfile(body, kPaint, bodyOutline(spec, layout), spec.width);
    addRoof(body, spec);
    addPillars(body, spec, layout);
    addTrim(body, spec, layout);
    addExhausts(body, spec, layout);
    addStyleDetails(body, spec, layout);
    return body.build(std::string(spec.model) + " Body");
}

// The glass is one closed block as wide as the cabin. Its lower edge dips 4 cm into the body and
// its upper edge stays 1 cm under the roof height, so that no slit opens at the seams.
std::shared_ptr<const engine::Mesh> makeGlass(const CarDesign& spec) {
    const std::array<glm::vec2, 4> greenhouse{
        glm::vec2(spec.cowlZ + 0.02f, spec.hoodHeight - 0.04f),
        glm::vec2(spec.roofFrontZ, spec.roofHeight - 0.01f),
        glm::vec2(spec.roofRearZ, spec.roofHeight - 0.01f),
        glm::vec2(spec.backZ - 0.02f, spec.beltHeight - 0.04f)};
    return engine::MeshShapes::extrudedProfile(std::string(spec.model) + " Glass", greenhouse,
                                               spec.cabinWidth);
}

/// The windscreen, roof and rear window seen from the side, z falling.
std::vector<glm::vec2> roofLineOf(const CarDesign& spec) {
    // Runs from front to back because `addSeat` looks heights up on it with `heightOn`.
    return {{spec.cowlZ, spec.hoodHeight},
            {spec.roofFrontZ, spec.roofHeight},
            {spec.roofRearZ, spec.roofHeight},
            {spec.backZ, spec.beltHeight}};
}

// Adds a cushion 30 cm below the body's top line and a backrest 25 cm behind the cushion's centre.
// Headroom is taken at both the front and back faces of the 12 cm deep backrest, since either may
// be the lower under a sloping window. With the line at 0.95 and headroom of 1.2, the backrest
// ends at 1.12, not at 1.3.
void addSeat(racing::MeshBatch& cabin, const CarDesign& spec, const Layout& layout, float x,
             float z, float width) {
    const float belt = heightOn(layout.topLine, z);
    const float backrestZ = z - 0.25f;
    // The backrest stays under the glass, however steeply a fastback's rear window falls.
    const float headroom = std::min(heightOn(roofLineOf(spec), backrestZ - 0.06f),
                                    heightOn(roofLineOf(spec), backrestZ + 0.06f));
    const float top = std::min(belt + 0.35f, headroom - 0.08f);
    const float bottom = belt - 0.3f;
    addBox(cabin, kSeats, {x, bottom, z}, {width, 0.12f, 0.5f});
    addBox(cabin, kSeats, {x, 0.5f * (top + bottom), backrestZ}, {width, top - bottom, 0.12f});
}

std::shared_ptr<const engine::Mesh> makeCabin(const CarDesign& spec, const Layout& layout) {
    racing::MeshBatch cabin(kCabinSubmeshes);
    const float seatX = 0.25f * spec.cabinWidth;
    const float frontSeatZ = spec.cowlZ - 0.95f;
    for (const float side : {-seatX, seatX}) {
        addSeat(cabin, spec, layout, side, frontSeatZ, 0.46f);
    }
    const float rearSeatZ = frontSeatZ - 0.85f;
    // Sports cars never get a rear bench, and other cars only where it stays 25 cm ahead of the
    // waist's end. A cowl at 0.9 puts the bench at -0.9: a waist ending at -1.3 leaves room for
    // it, one ending at -1.1 does not.
    if (spec.style != Style::Sports && rearSeatZ > spec.backZ + 0.25f) {
        addSeat(cabin, spec, layout, 0.0f, rearSeatZ, spec.cabinWidth - 0.2f);
    }
    addBox(cabin, kDashboard, {0, spec.hoodHeight + 0.02f, spec.cowlZ - 0.2f},
           {spec.cabinWidth - 0.12f, 0.16f, 0.3f});
    // Left-hand drive: the wheel faces the driver's seat, tilted back like a real column.
    glm::mat4 wheel = at({-seatX, spec.hoodHeight + 0.12f, spec.cowlZ - 0.45f});
    wheel = glm::rotate(wheel, glm::half_pi<float>(), glm::vec3(0, 1, 0));
    // glm appends each turn on the right, so the ring is tilted first, then turned to face the
    // seat, and moved into place last. Swapping the two turns would tilt it about a different
    // axis.
    wheel = glm::rotate(wheel, glm::radians(25.0f), glm::vec3(0, 0, 1));
    cabin.add(kSteering, *CarShapes::ring(0.17f, 0.145f, 0.035f, 12), wheel);
    return cabin.build(std::string(spec.model) + " Cabin");
}

/// The meshes of one model, made on first use and shared by all its cars.
struct ModelMeshes {
    std::shared_ptr<const engine::Mesh> body;
    std::shared_ptr<const engine::Mesh> glass;
    std::shared_ptr<const engine::Mesh> cabin;
};

// Builds a model's meshes on the first request and returns the stored ones afterwards, ignoring
// the layout passed in. Designs that share a model name therefore share meshes. The keys only view
// the name's characters, so that text must outlive the cache. References stay valid as more models
// are added, because a map does not move its entries.
const ModelMeshes& meshesOf(const CarDesign& spec, const Layout& layout) {
    static std::map<std::string_view, ModelMeshes> made;
    auto found = made.find(spec.model);
    if (found == made.end()) {
        found = made.emplace(spec.model, ModelMeshes{makeBody(spec, layout), makeGlass(spec),
                                                     makeCabin(spec, layout)})
                    .first;
    }
    return found->second;
}

// The colour is black and unlit, so lamps and sun cannot brighten a shadow; the alpha sets how
// dark it is at most.
std::shared_ptr<const engine::Material> makeShadow(std::string name, float alpha) {
    auto made = makeMaterial(std::move(name), {0.0f, 0.0f, 0.0f, alpha});
    made->setTexture(CarTextures::shadow());
    made->setUnlit(true);
    return made;
}

/// Materials every car shares; only the paint is each car's own.
struct SharedMaterials {
    std::shared_ptr<const engine::Material> trim = makeMaterial("Trim", {0.06f, 0.06f, 0.07f, 1});
    std::shared_ptr<const engine::Material> chrome =
        makeMaterial("Chrome", {0.82f, 0.83f, 0.85f, 1});
    std::shared_ptr<const engine::Material> glass =
        makeMaterial("Glass", {0.1f, 0.14f, 0.18f, 0.55f});
    std::shared_ptr<const engine::Material> headlamp =
        makeMaterial("Headlamp", {1.0f, 0.97f, 0.88f, 1.0f}, 1.5f);
    std::shared_ptr<const engine::Material> taillamp =
        makeMaterial("Taillamp", {0.85f, 0.04f, 0.04f, 1.0f}, 1.0f);
    std::shared_ptr<const engine::Material> plate =
        makeMaterial("Number Plate", {0.95f, 0.95f, 0.9f, 1.0f});
    std::shared_ptr<const engine::Material> seats = makeMaterial("Seats", {0.2f, 0.18f, 0.17f, 1});
    std::shared_ptr<const engine::Material> dashboard =
        makeMaterial("Dashboard", {0.08f, 0.08f, 0.09f, 1});
    std::shared_ptr<const engine::Material> steering =
        makeMaterial("Steering Wheel", {0.04f, 0.04f, 0.04f, 1});
    std::shared_ptr<const engine::Material> brakeDisc =
        makeMaterial("Brake Disc", {0.45f, 0.45f, 0.47f, 1});
    // `CarModel::kCaliperStyles` is a count, while the plain `kCaliperStyles` is the table of
    // names and colours. The count must not exceed the table's size, as the loop reads one entry
    // for each slot.
    std::array<std::shared_ptr<const engine::Material>, CarModel::kCaliperStyles> calipers = [] {
        std::array<std::shared_ptr<const engine::Material>, CarModel::kCaliperStyles> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i] = makeMaterial("Caliper " + std::string(kCaliperStyles[i].name),
                                   kCaliperStyles[i].color);
        }
        return made;
    }();
    std::shared_ptr<const engine::Material> raceShadow = makeShadow("Race Shadow", 0.6f);
    std::shared_ptr<const engine::Material> softShadow = makeShadow("Soft Shadow", 0.3f);
    std::shared_ptr<const engine::Material> menuShadow = makeShadow("Garage Shadow", 0.7f);
    std::array<std::shared_ptr<const engine::Material>, CarTextures::kStickerCount> stickers = [] {
        std::array<std::shared_ptr<const engine::Material>, CarTextures::kStickerCount> made;
        // Sticker textures and names are numbered from 1, the array from 0: sticker 1 is in slot
        // 0.
        for (int i = 0; i < CarTextures::kStickerCount; ++i) {
            // Just short of opaque: only see-through surfaces let a decal's clear background
            // show the paint beneath.
            auto sticker = makeMaterial("Sticker " + std::to_string(i + 1), {1, 1, 1, 0.99f});
            sticker->setTexture(CarTextures::sticker(i + 1));
            made[static_cast<std::size_t>(i)] = sticker;
        }
        return made;
    }();
};

// Created at the first call and kept until the program ends, so no material or texture is made
// before it is needed.
const SharedMaterials& materials() {
    static const SharedMaterials shared;
    return shared;
}

/// This car's own paint: a new material for every car, so painting one car never repaints
/// another of the same model.
std::shared_ptr<const engine::Material> paintFor(const CarDesign& spec) {
    // A plain car takes its colour from the spec. A textured one starts with the first livery, so
    // the livery list must not be empty.
    if (!spec.textured) {
        return makeMaterial(std::string(spec.model) + " Paint", spec.paint);
    }
    // The livery carries the colour; the material stays white so it shows true.
    auto paint = makeMaterial(std::string(spec.model) + " Livery", kPaintPalette[0]);
    paint->setTexture(CarTextures::liveries().front());
    return paint;
}

engine::Entity& child(engine::Engine& engine, engine::Entity& parent, std::string name,
                      glm::vec3 position = glm::vec3(0.0f)) {
    auto& made = engine.createEntity(std::move(name), &parent);
    made.transform().setLocalPosition(position);
    return made;
}

engine::MeshRenderer& addRenderer(engine::Entity& entity, std::shared_ptr<const engine::Mesh> mesh,
                                  std::shared_ptr<const engine::Material> material) {
    return entity.addComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

// Pointers to the lamp entities, left before right, on their way from `addLamps` to the
// controller. The entities belong to the chassis, not to this struct.
struct Lamps {
    std::vector<engine::Entity*> headlights;
    std::vector<engine::Entity*> brakeLights;
};

Lamps addLamps(engine::Engine& engine, engine::Entity& chassis, const CarDesign& spec,
               const Layout& layout) {
    static const auto headlampMesh = engine::MeshShapes::box({0.34f, 0.09f, 0.06f});
    static const auto taillampMesh = engine::MeshShapes::box({0.3f, 0.08f, 0.05f});
    Lamps lamps;
    // Each pass makes the headlamp and tail lamp of one side. Both boxes are set into the body so
    // that just 1.5 cm of them stands out.
    for (const auto& [side, label] : {std::pair{-1.0f, "L"}, std::pair{1.0f, "R"}}) {
        auto& head =
            child(engine, chassis, std::string("Headlight ") + label,
                  {side * (0.5f * spec.width - 0.3f), layout.lampY, layout.front - 0.015f});
        // The light sits at the middle of this box, so the box is kept from casting shadows around
        // its own lamp.
        addRenderer(head, headlampMesh, materials().headlamp).setCastShadows(false);
        auto& beam = head.addComponent<engine::Light>();
        beam.setType(engine::Light::Type::Spot);
        beam.setColor({1.0f, 0.95f, 0.85f, 1.0f});
        beam.setRange(60.0f);
        beam.setSpotAngle(60.0f);
        // The controller switches the beams on with the low-beam flag.
        beam.setEnabled(false);
        lamps.headlights.push_back(&head);

        auto& tail = child(
            engine, chassis, std::string("BrakeLight ") + label,
            {side * (0.5f * spec.width - 0.26f), spec.deckHeight - 0.1f, layout.rear + 0.01f});
        addRenderer(tail, taillampMesh, materials().taillamp).setCastShadows(false);
        auto& glow = tail.addComponent<engine::Light>();
        glow.setType(engine::Light::Type::Point);
        glow.setColor({1.0f, 0.05f, 0.02f, 1.0f});
        glow.setRange(0.5f);
        // Dark until braking brightens it.
        glow.setIntensity(0.0f);
        tail.addComponent<VehicleLight>().lightType = VehicleLight::LightType::BrakeLight;
        lamps.brakeLights.push_back(&tail);
    }
    return lamps;
}

// Makes a number plate whose returned entity carries the text; no number is written here. Text and
// board face -z, so the rear plate needs no turn and the front one gets a yaw of 180 degrees.
// Placed 12 mm off the body, the plate keeps its board 8 mm clear of it.
engine::Entity& addPlate(engine::Engine& engine, engine::Entity& chassis, std::string name,
                         glm::vec3 position, float yaw) {
    static const auto board = engine::MeshShapes::quad(0.52f, 0.12f);
    auto& plate = child(engine, chassis, std::move(name), position);
    plate.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    auto& text = plate.addComponent<engine::TextMesh>();
    text.setCharacterSize(0.08f);
    text.setAnchor(engine::TextAnchor::MiddleCenter);
    text.setColor({0.05f, 0.05f, 0.12f, 1.0f});
    // Just behind the text, so the letters never sink into the board.
    addRenderer(child(engine, plate, "Plate Board", {0.0f, 0.0f, 0.004f}), board, materials().plate)
        .setCastShadows(false);
    return plate;
}

void addStickers(engine::Engine& engine, engine::Entity& chassis, CarModel& model,
                 const CarDesign& spec, const Layout& layout) {
    // Decals are centred between the axles and take 60% of the space between the arches. Their
    // height is capped at 35 cm: with the body's top line at 0.95 and a clearance of 0.15, 55% of
    // 0.8 would be 0.44, so the cap applies.
    const float z = 0.5f * (layout.frontAxle + layout.rearAxle);
    const float belt = heightOn(layout.topLine, z);
    const float length = 0.6f * (spec.wheelbase - 2.0f * kArchHalfLength);
    const float height = std::min(0.35f, 0.55f * (belt - spec.clearance));
    const float y = 0.5f * (spec.clearance + belt);
    const auto decal = engine::MeshShapes::quad(length, height);
    auto& group = child(engine, chassis, "Stickers");
    for (int number = 1; number <= CarTextures::kStickerCount; ++number) {
        auto& sticker = child(engine, group, "Sticker" + std::to_string(number));
        const auto& material = materials().stickers[static_cast<std::size_t>(number - 1)];
        // Each flank's decal faces out and reads left to right to someone facing that flank.
        for (const auto& [side, yaw] : {std::pair{-1.0f, 90.0f}, std::pair{1.0f, -90.0f}}) {
            // Held 4 mm off the flank, as a decal in the same plane as the paint would flicker
            // against it.
            auto& flank = child(engine, sticker, side < 0.0f ? "Left" : "Right",
                                {side * (0.5f * spec.width + 0.004f), y, z});
            flank.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
            addRenderer(flank, decal, material).setCastShadows(false);
        }
        // All stickers start hidden. `CarModel` keeps them by number less one, so whoever shows
        // one can switch the whole entity and get both flanks.
        sticker.setActive(false);
        model.Sticker[static_cast<std::size_t>(number - 1)] = &sticker;
    }
}

Lamps addChassis(engine::Engine& engine, engine::Entity& chassis, CarModel& model,
                 const CarDesign& spec, const Layout& layout) {
    const ModelMeshes& meshes = meshesOf(spec, layout);
    auto& body = addRenderer(child(engine, chassis, "Body"), meshes.body, nullptr);
    // The renderer is created without a material because this list supplies one for each submesh,
    // in the order of `BodySubmesh`. `materialIndex` below names the paint's slot in the same
    // list.
    body.setSharedMaterials({paintFor(spec), materials().trim, materials().chrome});
    model.bodyRenderer = &body;
    model.materialIndex = kPaint;
    // Only textured cars are given liveries to choose from; for the others the list is left as
    // `CarModel` creates it.
    if (spec.textured) {
        model.custonTexture = CarTextures::liveries();
    }
    addRenderer(child(engine, chassis, "Glass"), meshes.glass, materials().glass);
    auto& cabin = child(engine, chassis, "icMekan");
    cabin.addComponent<engine::MeshRenderer>(meshes.cabin, nullptr)
        .setSharedMaterials({materials().seats, materials().dashboard, materials().steering});
    model.icMekan = &cabin;
    model.plakaOn = &addPlate(engine, chassis, "PlateFront",
                              {0.0f, layout.frontPlateY, layout.front + 0.012f}, 180.0f);
    model.plakaArka = &addPlate(engine, chassis, "PlateRear",
                                {0.0f, spec.clearance + 0.25f, layout.rear - 0.012f}, 0.0f);
    addStickers(engine, chassis, model, spec, layout);
    return addLamps(engine, chassis, spec, layout);
}

// Builds the brake disc with one clamp for each style beneath it. The clamps are made in style
// order and must stay the group's first children, since a style is identified by its child index.
engine::Entity& addCalipers(engine::Engine& engine, engine::Entity& wheel, std::string label) {
    // The cylinder's axis is already x, the same as the wheel's axle, so the disc needs no turn.
    static const auto disc = engine::MeshShapes::cylinder(0.2f, 0.025f, 16);
    static const auto clamp = engine::MeshShapes::box({0.09f, 0.13f, 0.06f});
    auto& group = child(engine, wheel, "Caliper " + label);
    group.setTag("caliper");
    addRenderer(group, disc, materials().brakeDisc);
    for (int style = 0; style < CarModel::kCaliperStyles; ++style) {
        // Behind the axle and a little above it, where a caliper grips the disc.
        auto& caliper =
            child(engine, group, "Caliper Style " + std::to_string(style), {0.0f, 0.09f, -0.16f});
        caliper.transform().setLocalEulerAngles({-30.0f, 0.0f, 0.0f});
        auto& renderer =
            addRenderer(caliper, clamp, materials().calipers[static_cast<std::size_t>(style)]);
        // Every style stays in place as an active entity and only the renderer of style 0 is on.
        // Changing style means switching renderers, not creating anything.
        renderer.setEnabled(style == 0);
    }
    return group;
}

struct WheelPlace {
    const char* label;
    // -1 for left and 1 for right, used as a factor on the track.
    float side;
    bool front;
};

// The order is a contract: the index selects the slot in `CarModel::caliper`, and `addController`
// passes the wheels on in the same sequence.
constexpr std::array<WheelPlace, 4> kWheelPlaces{
    {{"FL", -1.0f, true}, {"FR", 1.0f, true}, {"RL", -1.0f, false}, {"RR", 1.0f, false}}};

/// A wheel collider and, beside it, the wheel model that the controller moves to the
/// collider's pose every frame.
platform::vehicle::VehicleWheel addWheel(engine::Engine& engine, engine::Entity& car,
                                         CarModel& model, const CarDesign& spec,
                                         const Layout& layout, float mass, std::size_t index) {
    const WheelPlace& place = kWheelPlaces[index];
    const float z = place.front ? layout.frontAxle : layout.rearAxle;
    const std::string label = place.label;
    auto& mount = child(engine, car, "WheelCollider " + label, {place.side * layout.track, 0, z});
    auto& collider = mount.addComponent<engine::WheelCollider>();
    collider.setRadius(WheelModels::kTyreRadius);
    collider.setSuspensionDistance(spec.suspensionDistance);
    // Sports cars get 30% more spring, damping and grip, so their damping keeps pace with the
    // spring. At 1300 kg a wheel's spring is 28 * 1300 = 36400, or 47320 with the sports set-up.
    const float stiffness = spec.style == Style::Sports ? 1.3f : 1.0f;
    collider.setSpring(kSpringPerKilogram * stiffness * mass);
    collider.setDamper(kDamperPerKilogram * stiffness * mass);
    collider.setForwardFriction(kGrip * stiffness);
    collider.setSidewaysFriction(kGrip * stiffness);

    // Starts half the travel below the collider's mount, which is its resting pose, so the car
    // looks right before the controller first moves it.
    auto& wheel = child(engine, car, "Wheel " + label,
                        {place.side * layout.track, -0.5f * spec.suspensionDistance, z});
    // Scaling x alone widens the tyre and leaves its radius equal to the collider's. The brakes
    // and both wheel models are children and widen with it.
    wheel.transform().setLocalScale({spec.tyreScale, 1.0f, 1.0f});
    model.caliper[index] = &addCalipers(engine, wheel, label);
    WheelModels::build(engine, "Menu Wheel", 0, WheelModels::Detail::Menu).setParent(&wheel, false);
    // Both levels of detail hang under the same wheel; the menu one is showing at first and the
    // race one waits hidden.
    auto& race = WheelModels::build(engine, "Race Wheel", 0, WheelModels::Detail::Race);
    race.setParent(&wheel, false);
    race.setActive(false);
    wheel.addComponent<wheelAc>();
    return {&collider, &wheel};
}

void addShadows(engine::Engine& engine, engine::Entity& car, CarModel& model, const CarDesign& spec,
                const Layout& layout) {
    struct Shadow {
        const char* name;
        // `grow` is added to the car's width, and 1.3 times as much to its length; `lift` is the
        // height above the ground.
        float grow;
        float lift;
        std::shared_ptr<const engine::Material> material;
        bool active;
    };
    const float ground = -layout.restHeight;
    // Each shadow has its own lift, so that overlapping ones do not flicker against each other or
    // the road. The order fixes their slots in `golgeler`: race, soft, menu.
    const std::array<Shadow, 3> shadows{{
        {"ShadowRace", 0.3f, 0.02f, materials().raceShadow, true},
        {"ShadowSoft", 1.1f, 0.015f, materials().softShadow, true},
        {"ShadowMenu", 0.35f, 0.025f, materials().menuShadow, false},
    }};
    for (std::size_t i = 0; i < shadows.size(); ++i) {
        const Shadow& s = shadows[i];
        auto& shadow = child(engine, car, s.name, {0.0f, ground + s.lift, 0.0f});
        // A quad faces -z; tipped forward a quarter turn it lies flat, facing up.
        shadow.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
        // For a car of 1.8 by 4.4 the race shadow is 2.1 by 4.79.
        const auto quad =
            engine::MeshShapes::quad(spec.width + s.grow, spec.length + 1.3f * s.grow);
        addRenderer(shadow, quad, s.material).setCastShadows(false);
        shadow.setActive(s.active);
        model.golgeler[i] = &shadow;
    }
}

// The collision box reaches from the sill to the roof and leaves the clearance beneath it free, so
// on level ground the wheels carry the car. Its centre is converted from ground height to car
// space: with a clearance of 0.15, a roof at 1.45 and a rest height of 0.4, it is 0.15 + 0.65 -
// 0.4 = 0.4.
void addBody(engine::Entity& car, const CarDesign& spec, const Layout& layout, float mass) {
    auto& collider = car.addComponent<engine::BoxCollider>();
    const float height = spec.roofHeight - spec.clearance;
    collider.setSize({spec.width, height, spec.length});
    collider.setCenter({0.0f, spec.clearance + 0.5f * height - layout.restHeight, 0.0f});
    auto& body = car.addComponent<engine::RigidBody>();
    body.setMass(mass);
}

// Settings not assigned here keep the defaults of `VehicleSettings`.
platform::vehicle::VehicleSettings settingsOf(const CarDesign& spec) {
    platform::vehicle::VehicleSettings settings;
    settings.topSpeed = spec.topSpeed;
    settings.maximumTorque = spec.torque;
    settings.maximumBrake = spec.brake;
    settings.maxEngineRpm = spec.maxEngineRpm;
    settings.drivetrain = spec.drivetrain;
    return settings;
}

void addSounds(platform::vehicle::VehicleController& controller) {
    const auto* library = controller.engine().findModule<engine::AudioLibrary>();
    // Without an audio module the car is still built, and its clips are simply left unset.
    if (!library) {
        return;
    }
    controller.setEngineClip(library->find(GameSounds::kEngine));
    controller.setHornClip(library->find(GameSounds::kHorn));
    controller.setSirenClip(library->find(GameSounds::kSiren));
}

// Must run after the chassis, lamps, centre point and wheels are made, because it hands the
// controller pointers to them. They all sit under the car's own entity.
void addController(engine::Entity& car, engine::Entity& chassis, engine::Entity& centre,
                   const Lamps& lamps, const std::array<platform::vehicle::VehicleWheel, 4>& wheels,
                   const CarDesign& spec) {
    auto& controller = car.addComponent<platform::vehicle::VehicleController>();
    controller.setSettings(settingsOf(spec));
    controller.setWheels(wheels[0], wheels[1], wheels[2], wheels[3]);
    controller.setChassis(&chassis);
    controller.setCenterOfMassPoint(&centre);
    controller.setHeadlights(lamps.headlights);
    controller.setBrakeLights(lamps.brakeLights);
    addSounds(controller);
}

}  // namespace

engine::Entity& CarBuilder::build(engine::Engine& engine, const CarDesign& spec) {
    const Layout layout = layoutOf(spec);
    // The roof height counts from the ground, so the box includes the clearance: 4.2 by 1.8 by 1.5
    // m gives 11.34 cubic metres and about 1304 kg. The springs and dampers are scaled from the
    // same figure as the rigid body.
    const float mass = kDensity * spec.length * spec.width * spec.roofHeight;
    auto& car = engine.createEntity(std::string(spec.model));
    addBody(car, spec, layout, mass);
    // Added before the parts because the helpers below fill in its pointers as they go.
    auto& model = car.addComponent<CarModel>();
    model.carName = std::string(spec.carName);
    // Full upgrades add 15% to the top speed.
    model.maxUpgradeSpeed = spec.topSpeed * 1.15f;

    // The body parts are laid out from the ground up, so the chassis sits on the ground.
    auto& chassis = child(engine, car, "Chassis", {0.0f, -layout.restHeight, 0.0f});
    const Lamps lamps = addChassis(engine, chassis, model, spec, layout);
    // Set low, 25 cm above the sill, to resist rolling over, and moved with the axles so that it
    // stays midway between them.
    auto& centre = child(engine, car, "CenterOfMass",
                         {0.0f, spec.clearance + 0.25f - layout.restHeight, spec.axleShift});
    std::array<platform::vehicle::VehicleWheel, 4> wheels;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        wheels[i] = addWheel(engine, car, model, spec, layout, mass, i);
    }
    addShadows(engine, car, model, spec, layout);
    addController(car, chassis, centre, lamps, wheels, spec);
    // Unbound until the network session creates the car in a duel room.
    car.addComponent<NetView>();
    car.addComponent<KV_ModApplier>();
    car.addComponent<KV_PlayerHandler>();
    car.addComponent<NetCarScriptManager>();
    // A child of the car, 4 m behind the tail and 90 cm above the roof, pitched by 8 degrees.
    auto& camera = child(engine, car, "TPS Camera",
                         {0.0f, spec.roofHeight - layout.restHeight + 0.9f, layout.rear - 4.0f});
    camera.transform().setLocalEulerAngles({8.0f, 0.0f, 0.0f});
    return car;
}

// Fills the caches ahead of time so that the first `build` of this model does less work. It
// creates no entities; small meshes kept inside the helpers, such as those of the lamps, are still
// made by the first car built.
void CarBuilder::prepare(const CarDesign& spec) {
    static_cast<void>(meshesOf(spec, layoutOf(spec)));
    static_cast<void>(materials());
    if (spec.textured) {
        static_cast<void>(CarTextures::liveries());
    }
}

// The height above the ground at which to place a built car's origin so that it starts with its
// springs at rest; `build` itself leaves the car where the engine creates it.
float CarBuilder::restHeight(const CarDesign& spec) {
    return restHeightOf(spec);
}

}  // namespace game
