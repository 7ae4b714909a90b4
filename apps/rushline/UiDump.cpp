#include "UiDump.hpp"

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
        dump.push_back(std::move(entry));
    }
    return dump.dump();
}

}  // namespace rushline
