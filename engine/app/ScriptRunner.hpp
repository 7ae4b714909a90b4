#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/app/AutomationHooks.hpp"
#include "engine/app/Script.hpp"

namespace engine {

class Engine;
class Store;

/// Plays an automation script against a running engine. Before each frame the runner calls
/// `advance`, which executes commands until one asks for frames to pass.
class ScriptRunner {
public:
    ScriptRunner(Script script, Engine& engine, Store* store, AutomationHooks hooks);

    /// Executes what is due; false once the script has ended or failed (see `failure`).
    [[nodiscard]] bool advance();
    /// The message of the failed line: "<script>:<line>: <what was expected and found>".
    [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }

private:
    /// Executes one line; false when it failed.
    bool execute(const ScriptLine& line);
    [[nodiscard]] bool blocked();
    bool fail(const ScriptLine& line, const std::string& message);
    bool expectPref(const ScriptLine& line);
    bool expectText(const ScriptLine& line);
    bool expectActive(const ScriptLine& line);
    bool setPref(const ScriptLine& line);
    bool pressKey(const ScriptLine& line);
    bool holdKey(const ScriptLine& line);
    bool click(const ScriptLine& line);
    bool tap(const ScriptLine& line);
    bool typeText(const ScriptLine& line);
    bool drag(const ScriptLine& line);
    /// Sends the next step of a drag in progress; false when there is none.
    [[nodiscard]] bool continueDrag();
    bool screenshot(const ScriptLine& line);
    [[nodiscard]] Entity* entityAt(const std::string& path, bool includeInactive) const;

    Script script_;
    Engine& engine_;
    Store* store_;
    AutomationHooks hooks_;
    std::size_t next_ = 0;
    std::int64_t framesLeft_ = 0;
    double waitUntil_ = -1.0;
    std::string releaseAfterWait_;            // a held key released when the wait ends
    std::optional<glm::vec2> liftAfterWait_;  // a held tap lifted when the wait ends
    struct DragStep {
        enum class Action { Move, Release } action;
        float x;
        float y;
    };
    std::deque<DragStep> dragSteps_;  // one a frame
    int dragLine_ = 0;
    std::optional<std::string> failure_;
    bool ended_ = false;
};

}  // namespace engine
