#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The line reader of the input files (recordings, scripted presses): lines end in LF or CR LF,
/// words are separated by spaces and tabs, and a line of only blanks holds no words. Numbers
/// the lines are counted from 1 for the error messages.
class TextLines {
public:
    explicit TextLines(std::string_view text) : m_text(text) {}

    /// The next line without its ending; false at the end of the text.
    bool NextLine(std::string& line);
    /// The next line that holds words, split; blank lines (and, with `comment`, what follows
    /// that character) are passed over. False at the end of the text.
    bool NextWords(std::vector<std::string>& words, char comment = '\0');
    /// The number of the line last read (0 before the first).
    int lineNumber() const { return m_lineNumber; }

private:
    std::string_view m_text;
    size_t m_at = 0;
    int m_lineNumber = 0;
};

/// A word that is wholly one finite number that fits a float ("0.5", "-2e3"); nothing for
/// "1.5x", "nan", "inf" or "1e39".
std::optional<float> ParseFiniteFloat(const std::string& word);
/// The same for a double.
std::optional<double> ParseFiniteDouble(const std::string& word);

} // namespace engine
