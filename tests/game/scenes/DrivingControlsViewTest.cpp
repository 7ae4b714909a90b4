// The on-screen driving controls lie over the race. Whatever they hide, they must never hide the
// player's own car: the car is seen through the chase camera, projected to the screen, and its
// outline kept clear of every control, for each car of the catalogue at the common window sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/render/Bounds.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "platform/vehicle/StoredKeys.hpp"
#include "platform/vehicle/VehicleTouchControls.hpp"
#include "support/GameScenesFixture.hpp"
#include "template/assets/KV_PlayerCars.hpp"

namespace {

using platform::vehicle::VehicleTouchControls;

/// The screen rectangle, in pixels with y up, that the corners of `box` cover as `camera` sees
/// them; nullopt when a corner lies behind the camera.
std::optional<engine::UiRect> onScreen(const engine::Camera& camera, const engine::Bounds& box,
                                       glm::vec2 screen) {
    glm::vec2 low(1e9f);
    glm::vec2 high(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                             (corner & 4) ? 1.0f : -1.0f);
        const auto point = camera.worldToScreenPoint(box.center() + sign * box.extents(), screen);
        if (!point) {
            return std::nullopt;
        }
        low = glm::min(low, glm::vec2(*point));
        high = glm::max(high, glm::vec2(*point));
    }
    return engine::UiRect{low, high - low};
}

/// The box around the car's solid parts: body, glass, lights, wheels. The shadows it lays on the
/// road, which cast none themselves, reach wider than the car and may lie under a control.
std::optional<engine::Bounds> solidBounds(const engine::Entity& car) {
    std::optional<engine::Bounds> box;
    for (const engine::Renderer* part : car.getComponentsInChildren<engine::Renderer>()) {
        if (!part->visible() || !part->castShadows()) {
            continue;
        }
        if (box) {
            box->encapsulate(part->bounds());
        } else {
            box = part->bounds();
        }
    }
    return box;
}

bool overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

std::string describe(const engine::UiRect& r) {
    std::ostringstream text;
    text << "x " << r.min.x << ".." << r.max().x << ", y " << r.min.y << ".." << r.max().y;
    return text.str();
}

class DrivingControlsViewTest : public testing_support::GameScenesFixture {
protected:
    void SetUp() override {
        GameScenesFixture::SetUp();
        input = &engine.addModule(std::make_unique<engine::Input>());
    }

    engine::Input* input = nullptr;
};

constexpr std::array<glm::ivec2, 4> kScreens{{{1280, 720}, {1920, 1080}, {1024, 768}, {1280, 800}}};

std::vector<const engine::Entity*> buttonsOf(const VehicleTouchControls& controls) {
    return {controls.steerLeftButton(), controls.steerRightButton(), controls.brakeButton(),
            controls.gasButton(), controls.nitrousButton()};
}

TEST_F(DrivingControlsViewTest, NoControlCoversThePlayersCarAtTheCommonWindowSizes) {
    const int carCount = static_cast<int>(racing::KV_PlayerCars::Instance().cars.size());
    ASSERT_GT(carCount, 0);
    profile().setInt(platform::vehicle::kControllerTypeKey, 0);
    for (const glm::ivec2 screen : kScreens) {
        input->setScreenSize(screen);
        for (int car = 0; car < carCount; ++car) {
            const std::string where = std::to_string(screen.x) + "x" + std::to_string(screen.y) +
                                      ", car " + std::to_string(car);
            profile().setInt(game::keys::kSelectedPlayerCarIndex, car);
            engine.loadFirstScene(2);
            seconds(5.0);
            const auto* race = game::KV_GamePlayHandler::instance(engine);
            const auto* camera = engine::Camera::main(engine);
            const auto* controls = VehicleTouchControls::active(engine);
            ASSERT_TRUE(race && race->player.get() && camera && controls) << where;
            const auto bounds = solidBounds(*race->player.get());
            ASSERT_TRUE(bounds) << where;
            const auto seen = onScreen(*camera, *bounds, glm::vec2(screen));
            ASSERT_TRUE(seen) << where;
            for (const engine::Entity* button : buttonsOf(*controls)) {
                ASSERT_NE(button, nullptr) << where;
                ASSERT_TRUE(button->activeInHierarchy()) << where << ", " << button->name();
                const engine::UiRect area =
                    button->getComponent<engine::RectTransform>()->screenRect();
                EXPECT_FALSE(overlap(area, *seen))
                    << where << ": " << button->name() << " at " << describe(area)
                    << " covers the car at " << describe(*seen);
            }
        }
    }
}

// The race's panels (score, time, distance, combo, oncoming, high speed, the rev counter, the
// pause button, the escape's badge) sit where the scene lays them out as it loads, before any of
// them slides; none lies under a control, where a finger would hide it or a press miss.
TEST_F(DrivingControlsViewTest, NoControlLiesOverARacePanelAtTheCommonWindowSizes) {
    for (const glm::ivec2 screen : kScreens) {
        input->setScreenSize(screen);
        engine.loadFirstScene(2);
        const std::string where = std::to_string(screen.x) + "x" + std::to_string(screen.y);
        const auto* controls = engine.findObjectOfType<VehicleTouchControls>();
        const engine::Entity* gameplay = engine.findByPath("Canvas/Gameplay", true);
        ASSERT_TRUE(controls && gameplay) << where;
        const engine::UiRect whole{glm::vec2(0.0f), glm::vec2(screen)};
        int panels = 0;
        for (const engine::Entity* panel : gameplay->children()) {
            const auto* rect = panel->getComponent<engine::RectTransform>();
            if (!rect || !panel->getComponent<engine::Image>() || rect->screenRect() == whole) {
                continue;
            }
            ++panels;
            for (const engine::Entity* button : buttonsOf(*controls)) {
                const engine::UiRect area =
                    button->getComponent<engine::RectTransform>()->screenRect();
                EXPECT_FALSE(overlap(area, rect->screenRect()))
                    << where << ": " << button->name() << " at " << describe(area) << " lies over "
                    << panel->name() << " at " << describe(rect->screenRect());
            }
        }
        EXPECT_GE(panels, 9) << where;
    }
}

}  // namespace
