#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// One command line of an automation script: its words and where it stood.
struct ScriptLine {
    int number = 0;
    std::string text;
    std::vector<std::string> words;
};

/// An automation script: one command a line, '#' starts a comment. Parsing checks every command's
/// shape, so a typo fails before the game runs rather than halfway through.
class Script {
public:
    /// Parses `source`; on a malformed line returns nothing and sets `error` to a message that
    /// names the line.
    [[nodiscard]] static std::optional<Script> parse(const std::string& source,
                                                     const std::string& name, std::string& error);
    [[nodiscard]] static std::optional<Script> load(const std::filesystem::path& file,
                                                    std::string& error);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::vector<ScriptLine>& lines() const { return lines_; }

private:
    std::string name_;
    std::vector<ScriptLine> lines_;
};

}  // namespace engine
