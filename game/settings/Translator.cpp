/*
 * Translates a text by trying looser keys in turn: the full text, then its separate lines, then a
 * line with its numbers replaced by "%s". translate does the first two and hands lines to
 * translateLine, which takes the numbers out with figures and puts them back into the translation.
 * Results, translated or not, are cached under the full text.
 */
#include "game/settings/Translator.hpp"

#include <cctype>
#include <vector>

namespace game {
namespace {

bool isDigit(char c) {
    // The cast is needed because isdigit is undefined for negative values, which UTF-8 bytes
    // become where char is signed.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/// The runs of digits in `text` (with a decimal point or comma between digits), in order.
std::vector<std::string> figures(const std::string& text, std::string* templated) {
    std::vector<std::string> found;
    std::string shape;
    for (std::size_t i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            shape += text[i++];
            continue;
        }
        std::size_t end = i;
        // A point or comma counts only before a digit: "1,250.5 M" gives one figure, "1,250.5",
        // while "12." gives "12" and leaves the point in the shape.
        while (end < text.size() &&
               (isDigit(text[end]) || ((text[end] == '.' || text[end] == ',') &&
                                       end + 1 < text.size() && isDigit(text[end + 1])))) {
            ++end;
        }
        found.push_back(text.substr(i, end - i));
        shape += "%s";
        i = end;
    }
    if (templated) {
        *templated = shape;
    }
    return found;
}

}  // namespace

std::string Translator::templateOf(const std::string& text) {
    std::string shape;
    figures(text, &shape);
    return shape;
}

std::string Translator::translate(const std::string& text) const {
    if (text.empty()) {
        return text;
    }
    if (const auto cached = cache_.find(text); cached != cache_.end()) {
        return cached->second;
    }
    std::string shown;
    if (const std::string* whole = table_.find(text)) {
        shown = *whole;
    } else if (text.find('\n') != std::string::npos) {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            // On the last line end is npos, and substr cuts the huge length to what is left.
            shown += translateLine(text.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            shown += '\n';
            start = end + 1;
        }
    } else {
        shown = translateLine(text);
    }
    if (cache_.size() >= kCacheLimit) {
        cache_.clear();
    }
    cache_.emplace(text, shown);
    return shown;
}

std::string Translator::translateLine(const std::string& line) const {
    if (const std::string* whole = table_.find(line)) {
        return *whole;
    }
    std::string shape;
    const std::vector<std::string> found = figures(line, &shape);
    // Without figures the shape equals the line, which was already looked up above.
    const std::string* pattern = found.empty() ? nullptr : table_.find(shape);
    if (!pattern) {
        return line;
    }
    std::string shown;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern->size(); ++i) {
        // Figures go in from left to right; a surplus "%s" stays as text and surplus figures are
        // dropped.
        if (pattern->compare(i, 2, "%s") == 0 && next < found.size()) {
            shown += found[next++];
            ++i;
        } else {
            shown += (*pattern)[i];
        }
    }
    return shown;
}

}  // namespace game
