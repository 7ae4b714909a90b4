/*
 * Checks the two levels of detail of the traffic cars' wheels: the far mesh must halve the
 * triangles yet keep the height, width and ground contact of the near one, so that the switch does
 * not show as a jump. It builds cars directly through the builder, without a pool, race or camera,
 * and asks each wheel's renderer for its mesh by distance.
 */
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.hpp"
#include "support/EngineFixture.hpp"
#include "template/traffic/KV_TrafficCar.hpp"
#include "template/traffic/TrafficCarBuilder.hpp"

namespace traffic_test {
namespace {

class TrafficCarDetailTest : public testing_support::EngineFixture {};

TEST_F(TrafficCarDetailTest, FarWheelsHaveHalfTheSidesAndTheSameHeightAndWidth) {
    // Twelve sides and two capped ends make 48 triangles; six make 24.
    engine::Entity& road = engine.createEntity("Traffic");
    int wheels = 0;
    for (int index = 0; index < 6; ++index) {
        const auto& car = racing::TrafficCarBuilder::build(engine, road, index, 0);
        for (const engine::Entity* part : car.entity().children()) {
            if (part->name() != "Wheel") {
                continue;
            }
            ++wheels;
            const auto* renderer = part->getComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            // 29 and 30 lie on either side of the switch, and at exactly 30 the far mesh is
            // already due.
            const auto& near = renderer->meshAt(29.0f);
            const auto& far = renderer->meshAt(30.0f);
            ASSERT_NE(near, nullptr);
            ASSERT_NE(far, nullptr);
            EXPECT_EQ(near->triangleCount(), 48u);
            EXPECT_EQ(far->triangleCount(), 24u);
            // Standing on the road and filling the arch as the full wheel does.
            EXPECT_FLOAT_EQ(far->bounds().min().y, near->bounds().min().y);
            EXPECT_FLOAT_EQ(far->bounds().max().y, near->bounds().max().y);
            EXPECT_FLOAT_EQ(far->bounds().size().x, near->bounds().size().x);
        }
    }
    // Six cars with four wheels each; without this count the test would pass if no part were named
    // "Wheel".
    EXPECT_EQ(wheels, 24);
}

}  // namespace
}  // namespace traffic_test
