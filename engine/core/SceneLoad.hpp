#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A background scene load: the work that can be done before the switch (writing the store out,
/// making the new scene's meshes and textures) in steps, one at the end of each frame while the
/// old scene goes on; the progress is the share of steps done. The scene switches at the end of
/// the frame after the last step, so the old scene shows a full bar for one frame first.
class SceneLoad {
public:
    using Step = std::function<void()>;

    explicit SceneLoad(int buildIndex) : buildIndex_(buildIndex) {}

    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    /// Adds a step after those already added; steps added once the load is done never run.
    void addStep(Step step) { steps_.push_back(std::move(step)); }
    [[nodiscard]] std::size_t stepCount() const { return steps_.size(); }
    /// Steps done over steps, 1 when there are none.
    [[nodiscard]] float progress() const {
        return steps_.empty() ? 1.0f
                              : static_cast<float>(stepsDone_) / static_cast<float>(steps_.size());
    }
    [[nodiscard]] bool isDone() const { return done_; }

    /// Runs the next step; true when every step had already run, so the scene can switch.
    bool advance() {
        if (stepsDone_ >= steps_.size()) {
            return true;
        }
        steps_[stepsDone_]();
        ++stepsDone_;
        return false;
    }
    void finish() { done_ = true; }

private:
    int buildIndex_;
    std::vector<Step> steps_;
    std::size_t stepsDone_ = 0;
    bool done_ = false;
};

}  // namespace engine
