#pragma once

#include <string>
#include <vector>

#include "engine/ui/UiSystem.hpp"

namespace rushline {

/// The active UI entities as one JSON array of {path, kind, text, interactable, rect}.
[[nodiscard]] std::string dumpUi(const std::vector<engine::UiSystem::EntityInfo>& entities);

}  // namespace rushline
