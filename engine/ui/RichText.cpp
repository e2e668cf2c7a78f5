/*
 * Turns a marked-up UTF-8 string into styled runs in one left-to-right scan. Plain bytes gather in
 * a buffer; an accepted tag first flushes that buffer under the current style and then changes the
 * style. Opening tags push the previous style on a stack and closing tags pop it, so nesting
 * restores whatever was in force before. Colour values go through the colour parser, which writes
 * its output only on success.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

#include "engine/ui/Font.h"

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

enum class TagKind { BOLD, ITALIC, COLOR, SIZE };
} // namespace

bool RichText::ParseColor(const std::string& text, Color& out) {
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7 && text.size() != 9) return false;
        float ch[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // Each step reads one pair of hex digits after the '#', and i / 2 is the channel. For
        // "#FF8000", i = 2 reads "80", so green becomes 128 / 255, about 0.5. With seven
        // characters the loop ends before the fourth channel, so alpha keeps its 1.0.
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            int hi = HexDigit(text[i + 1]);
            int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    // clang-format off
    static const std::pair<const char*, Color> NAMES[] = {
        {"white", Color::white()},   {"black", Color::black()},  {"red", Color::red()},
        {"green", Color::green()},   {"blue", Color::blue()},    {"yellow", Color::yellow()},
        {"grey", Color::gray()},     {"gray", Color::gray()},    {"cyan", Color::cyan()},
        {"magenta", Color::magenta()}, {"orange", Color(1.0f, 0.647f, 0.0f, 1.0f)}, {"clear", Color::clear()}};
    // clang-format on
    std::string name = Lower(text);
    for (const auto& [n, c] : NAMES)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

std::vector<TextRun> RichText::Parse(const std::string& utf8, bool rich, const TextRun& base) {
    std::vector<TextRun> runs;
    std::vector<std::pair<TagKind, TextRun>> stack; // style in force before each open tag
    TextRun style = base;
    style.text.clear();
    // Works on the style variable by reference, so it must run before a tag changes that style.
    auto emit = [&](const std::string& piece) {
        if (piece.empty()) return;
        std::u32string cps = DecodeUtf8(piece);
        // Joins text to the previous run when the style is the same, so "a<b></b>c" yields the
        // single run "ac" instead of two.
        if (!runs.empty() && runs.back().color == style.color && runs.back().bold == style.bold &&
            runs.back().italic == style.italic && runs.back().size == style.size) {
            runs.back().text += cps;
            return;
        }
        TextRun r = style;
        r.text = std::move(cps);
        runs.push_back(std::move(r));
    };
    if (!rich) {
        emit(utf8);
        return runs;
    }
    size_t i = 0;
    std::string plain;
    while (i < utf8.size()) {
        if (utf8[i] != '<') {
            plain += utf8[i++];
            continue;
        }
        size_t close = utf8.find('>', i + 1);
        // Without a later '>' no tag can follow, so the whole rest is literal text.
        if (close == std::string::npos) {
            plain += utf8.substr(i);
            break;
        }
        std::string tag = utf8.substr(i + 1, close - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        std::string body = closing ? tag.substr(1) : tag;
        std::string name = Lower(body.substr(0, body.find('=')));
        std::string value = body.find('=') == std::string::npos ? std::string() : body.substr(body.find('=') + 1);
        // One matching pair of quotes is dropped, so size="20" and size=20 read the same; a lone
        // or mismatched quote stays in the value.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);

        bool handled = false;
        TagKind kind{};
        if (name == "b")
            kind = TagKind::BOLD;
        else if (name == "i")
            kind = TagKind::ITALIC;
        else if (name == "color")
            kind = TagKind::COLOR;
        else if (name == "size")
            kind = TagKind::SIZE;
        else
            name.clear();

        if (!name.empty()) {
            if (closing) {
                // Only the innermost open tag can be closed. In "<b><i>x</b>" the "</b>" meets an
                // open italic, so it stays as text and both styles run on.
                if (value.empty() && !stack.empty() && stack.back().first == kind) {
                    emit(plain);
                    plain.clear();
                    style = stack.back().second;
                    stack.pop_back();
                    handled = true;
                }
            } else {
                // Changes go to a copy, so a rejected value leaves the current style untouched.
                TextRun next = style;
                bool ok = true;
                switch (kind) {
                case TagKind::BOLD:
                    ok = value.empty();
                    next.bold = true;
                    break;
                case TagKind::ITALIC:
                    ok = value.empty();
                    next.italic = true;
                    break;
                case TagKind::COLOR: ok = ParseColor(value, next.color); break;
                case TagKind::SIZE: {
                    char* end = nullptr;
                    float v = value.empty() ? 0.0f : std::strtof(value.c_str(), &end);
                    // The number must use up the whole value: "12px" stops at 'p' and is rejected.
                    // The range test also turns away NaN and infinity, which strtof accepts.
                    ok = !value.empty() && end && *end == '\0' && v > 0.0f && v < 10000.0f;
                    next.size = v;
                    break;
                }
                }
                if (ok) {
                    emit(plain);
                    plain.clear();
                    stack.emplace_back(kind, style);
                    style = next;
                    handled = true;
                }
            }
        }
        if (handled) {
            i = close + 1;
        } else {
            // Only the '<' becomes text and the scan goes on right after it, so a real tag further
            // in is still found: "<x<b>" gives the text "<x" and then opens bold.
            plain += '<';
            ++i;
        }
    }
    // Tags still open at the end need no closing; their style simply covers this last piece.
    emit(plain);
    return runs;
}

} // namespace engine
