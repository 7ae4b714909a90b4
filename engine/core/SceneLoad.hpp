#pragma once

namespace engine {

/// A background scene load: progress runs from 0 to 1 over the frames it takes, and the scene
/// switches at the end of the frame in which it reaches 1.
class SceneLoad {
public:
    SceneLoad(int buildIndex, int frames)
        : buildIndex_(buildIndex), frames_(frames < 1 ? 1 : frames) {}

    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    [[nodiscard]] float progress() const {
        return static_cast<float>(framesDone_) / static_cast<float>(frames_);
    }
    [[nodiscard]] bool isDone() const { return done_; }

    /// Advances one frame; true when the load is ready to switch.
    bool advance() {
        if (framesDone_ < frames_) {
            ++framesDone_;
        }
        return framesDone_ >= frames_;
    }
    void finish() { done_ = true; }

private:
    int buildIndex_;
    int frames_;
    int framesDone_ = 0;
    bool done_ = false;
};

}  // namespace engine
