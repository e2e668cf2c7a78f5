/*
 * Splits text into lines and words and converts single words to finite numbers. NextWords draws on
 * NextLine until a line holds a word, so skipped lines still count in the line number that errors
 * show. The reader keeps a view of the text, which must outlive it.
 */
#include "engine/input/TextLines.h"

#include <charconv>
#include <cmath>

#include "engine/math/NumberText.h"

namespace engine {
namespace {
constexpr std::string_view BLANKS = " \t\r\v\f";
} // namespace

bool TextLines::NextLine(std::string& line) {
    if (m_at >= m_text.size()) return false;
    size_t end = m_text.find('\n', m_at);
    if (end == std::string_view::npos) end = m_text.size();
    std::string_view l = m_text.substr(m_at, end - m_at);
    // Steps past the LF, so a final newline yields no extra empty line: for "a\n" the position
    // becomes 2, the text's size, and the next call returns false.
    m_at = end + 1;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    line.assign(l);
    ++m_lineNumber;
    return true;
}

bool TextLines::NextWords(std::vector<std::string>& words, char comment) {
    std::string line;
    while (NextLine(line)) {
        if (comment != '\0')
            if (size_t at = line.find(comment); at != std::string::npos) line.erase(at);
        words.clear();
        for (size_t at = line.find_first_not_of(BLANKS); at != std::string::npos;
             at = line.find_first_not_of(BLANKS, at)) {
            const size_t end = line.find_first_of(BLANKS, at);
            words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end;
        }
        if (!words.empty()) return true;
    }
    return false;
}

std::optional<double> ParseFiniteDouble(const std::string& word) {
    // Whole words only: the number reader also allows blanks around the number.
    if (word.empty() || word.find_first_of(BLANKS) != std::string::npos) return std::nullopt;
    return ParseNumberText(word);
}

std::optional<float> ParseFiniteFloat(const std::string& word) {
    // Read as a float directly: through a double first, a recorded float could round twice.
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars does not take a leading plus, so it is skipped here. "+-1" keeps its plus and is
    // refused, where skipping it would read -1.
    if (last - first > 1 && *first == '+' && first[1] != '-') ++first;
    float v = 0.0f;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace engine
