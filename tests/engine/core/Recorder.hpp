/*
 * Notes each hook the engine calls on a component in a journal that several components can share,
 * so a test can compare the order of calls across entities.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"

namespace testing_support {

/// Records every lifecycle call as "<label>.<hook>" into a shared journal.
class Recorder : public engine::Behaviour {
public:
    Recorder(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    // Read during awake, so it must be set while the entity is still inactive.
    bool disableInAwake = false;

protected:
    void awake() override {
        note("awake");
        if (disableInAwake) {
            setEnabled(false);
        }
    }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* hook) { journal_.push_back(label_ + "." + hook); }

    // Held by reference: the vector must outlive this component, which still writes to it on
    // destruction.
    std::vector<std::string>& journal_;
    std::string label_;
};

}  // namespace testing_support
