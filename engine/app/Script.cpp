/*
 * Turns script text into numbered lines of words that are known to be well formed, without running
 * any of them. Loading reads the whole file and hands it to the parser, which takes each line
 * through comment removal, word splitting and a shape check, and gives up at the first bad line.
 * Only word counts, keywords and numbers are checked, so a wrong path or key name passes here.
 */
#include "engine/app/Script.hpp"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Words are split at spaces; "a quoted word" keeps its spaces (entity names have them).
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        std::string word;
        // A quote counts only at the start of a word, and "" gives an empty word. Without a
        // closing quote the word runs to the end of the line; i then ends up one past the size,
        // which the loop conditions allow for.
        if (text[i] == '"') {
            const auto close = text.find('"', i + 1);
            const auto end = close == std::string::npos ? text.size() : close;
            word = text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
                word += text[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string stripComment(const std::string& text) {
    const auto hash = text.find('#');
    return hash == std::string::npos ? text : text.substr(0, hash);
}

bool isNumber(const std::string& word) {
    // strtod consumes nothing from an empty word, so the end test below would accept it. That test
    // wants the whole word used: "1.5" passes, "5s" does not.
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size();
}

/// Checks a command's words; returns an empty string when they are well formed.
std::string checkShape(const std::vector<std::string>& w) {
    // There is at least one word, because parse skips lines without any.
    const std::string& command = w[0];
    // Sets only a lower limit, so a path or text of several unquoted words passes, as in click
    // Main Menu.
    auto need = [&](std::size_t minWords, const char* usage) -> std::string {
        return w.size() < minWords ? std::string("usage: ") + usage : std::string();
    };
    if (command == "wait") {
        if (w.size() != 2 || !isNumber(w[1])) {
            return "usage: wait SECONDS";
        }
        return {};
    }
    if (command == "frames") {
        if (w.size() != 2 || !isNumber(w[1])) {
            return "usage: frames N";
        }
        return {};
    }
    if (command == "click") {
        return need(2, "click PATH");
    }
    if (command == "tap") {
        if (w.size() < 3 || w.size() > 4 || !isNumber(w[1]) || !isNumber(w[2]) ||
            (w.size() == 4 && !isNumber(w[3]))) {
            return "usage: tap X Y [SECONDS]";
        }
        return {};
    }
    if (command == "drag") {
        // The optional frame count must be at least 1 after atoi cuts off its fraction, so 0.5 is
        // refused.
        const bool counted = w.size() == 6 && isNumber(w[5]) && std::atoi(w[5].c_str()) > 0;
        if ((w.size() != 5 && !counted) || !isNumber(w[1]) || !isNumber(w[2]) || !isNumber(w[3]) ||
            !isNumber(w[4])) {
            return "usage: drag X1 Y1 X2 Y2 [FRAMES]";
        }
        return {};
    }
    if (command == "type") {
        return need(2, "type TEXT");
    }
    if (command == "key") {
        // The action is read from the last word, which lets a key name span several words: key
        // left shift down is accepted. hold reads its seconds the same way.
        if (w.size() < 3 || (w.back() != "down" && w.back() != "up" && w.back() != "tap")) {
            return "usage: key NAME down|up|tap";
        }
        return {};
    }
    if (command == "hold") {
        if (w.size() < 3 || !isNumber(w.back())) {
            return "usage: hold NAME SECONDS";
        }
        return {};
    }
    if (command == "pref") {
        if (w.size() < 5 || w[1] != "set" ||
            (w[3] != "int" && w[3] != "float" && w[3] != "string")) {
            return "usage: pref set KEY int|float|string VALUE";
        }
        // A string value may run over several words, but a number must be the fifth and last one.
        if (w[3] != "string" && (w.size() != 5 || !isNumber(w[4]))) {
            return "usage: pref set KEY int|float VALUE with a number";
        }
        return {};
    }
    if (command == "expect") {
        if (w.size() < 2) {
            return "usage: expect pref|text|active|scene ...";
        }
        const std::string& what = w[1];
        if (what == "pref") {
            return need(4, "expect pref KEY VALUE");
        }
        if (what == "text") {
            return need(3, "expect text PATH TEXT");
        }
        if (what == "active") {
            if (w.size() != 4 || (w[3] != "true" && w[3] != "false")) {
                return "usage: expect active PATH true|false";
            }
            return {};
        }
        if (what == "scene") {
            if (w.size() != 3 || !isNumber(w[2])) {
                return "usage: expect scene INDEX";
            }
            return {};
        }
        return "unknown expectation " + what;
    }
    if (command == "load") {
        if (w.size() != 2 || !isNumber(w[1])) {
            return "usage: load INDEX";
        }
        return {};
    }
    if (command == "screenshot") {
        return need(2, "screenshot FILE.png");
    }
    if (command == "quit") {
        return {};
    }
    return "unknown command " + command;
}

}  // namespace

std::optional<Script> Script::parse(const std::string& source, const std::string& name,
                                    std::string& error) {
    Script script;
    script.name_ = name;
    std::istringstream stream(source);
    std::string raw;
    int number = 0;
    while (std::getline(stream, raw)) {
        // Counted before blank and comment lines are skipped, so errors and stored lines carry the
        // line number seen in an editor.
        ++number;
        // getline splits at the newline only, so files with Windows line endings leave a carriage
        // return that would stick to the last word.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        const std::string text = stripComment(raw);
        auto words = splitWords(text);
        if (words.empty()) {
            continue;
        }
        if (const std::string problem = checkShape(words); !problem.empty()) {
            // Reads like "menu.txt:3: usage: wait SECONDS".
            error = name + ":" + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        script.lines_.push_back({number, text, std::move(words)});
    }
    // A source with nothing but blanks and comments gives a script with no lines, not an error.
    return script;
}

std::optional<Script> Script::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file.string();
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    // Only the file name, without its folders, becomes the script's name and so the prefix of its
    // error messages.
    return parse(contents.str(), file.filename().string(), error);
}

}  // namespace engine
