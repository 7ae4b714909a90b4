#include "UiDump.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

namespace rushline {

std::string dumpUi(const std::vector<engine::UiSystem::EntityInfo>& entities) {
    nlohmann::ordered_json dump = nlohmann::ordered_json::array();
    for (const auto& info : entities) {
        nlohmann::ordered_json entry;
        entry["path"] = info.path;
        entry["kind"] = info.kind;
        if (info.text) {
            entry["text"] = *info.text;
        }
        entry["interactable"] = info.interactable;
        // Whole pixels read better in a dump and are what a script taps anyway.
        entry["rect"] = {std::lround(info.rect.x), std::lround(info.rect.y),
                         std::lround(info.rect.z), std::lround(info.rect.w)};
        dump.push_back(std::move(entry));
    }
    return dump.dump();
}

}  // namespace rushline
