/*
 * Turns JSON text into a json value in one forward pass, giving up without saying why. Reader's
 * methods move a shared cursor, m_p, towards m_end: Value picks a method by the first character,
 * and Object and Array come back to Value for what they hold. A false passes straight up to
 * FastReadJson and leaves cursor and output half done, so each call uses a new Reader.
 */
#include "engine/assets/JsonFastRead.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace engine::assets_internal {
namespace {
using nlohmann::json;

/// A recursive reader over the text; any doubt ends the read with false.
class Reader {
public:
    // Keeps pointers into `text` rather than a copy, so the string must outlive the Reader
    // unchanged.
    Reader(const std::string& text, size_t maxDepth)
        : m_p(text.data()), m_end(text.data() + text.size()), m_maxDepth(maxDepth) {}

    // Only whitespace may surround the one value: for "1 2" the cursor stops at the 2, short of
    // m_end, and the result is false. The outermost container has depth 1.
    bool Document(json& out) {
        SkipSpace();
        if (!Value(out, 1)) return false;
        SkipSpace();
        return m_p == m_end;
    }

private:
    void SkipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }

    // The length check comes first, so a text ending in "tru" is not read past its end. What
    // follows the word is left to the caller: in "truex" the x is no comma, bracket or end, and
    // the read fails there.
    bool Literal(const char* word, size_t n) {
        if (static_cast<size_t>(m_end - m_p) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (m_p[i] != word[i]) return false;
        m_p += n;
        return true;
    }

    bool Value(json& out, size_t depth) {
        if (m_p >= m_end) return false;
        switch (*m_p) {
        case '{': return Object(out, depth);
        case '[': return Array(out, depth);
        case '"': {
            std::string s;
            if (!String(s)) return false;
            out = json(std::move(s));
            return true;
        }
        case 't':
            if (!Literal("true", 4)) return false;
            out = json(true);
            return true;
        case 'f':
            if (!Literal("false", 5)) return false;
            out = json(false);
            return true;
        case 'n':
            if (!Literal("null", 4)) return false;
            out = json(nullptr);
            return true;
        // Number also turns down characters that start no value, such as the ] after the comma in
        // "[1,]".
        default: return Number(out);
        }
    }

    /// The members or items of an object or array, from its opening bracket to `close`;
    /// `element` reads one of them.
    template <class Element>
    bool Elements(size_t depth, char close, Element element) {
        // With m_maxDepth 3, "[[1]]" passes, its arrays being at depths 1 and 2, and "[[[1]]]" is
        // refused. The limit bounds the recursion and so the stack it uses.
        if (depth >= m_maxDepth) return false;
        ++m_p;
        SkipSpace();
        // The closing bracket is accepted here or after an element, but not after a comma, which
        // must be followed by another element.
        if (m_p < m_end && *m_p == close) {
            ++m_p;
            return true;
        }
        for (;;) {
            if (!element()) return false;
            SkipSpace();
            if (m_p >= m_end) return false;
            if (*m_p == ',') {
                ++m_p;
                SkipSpace();
                continue;
            }
            if (*m_p != close) return false;
            ++m_p;
            return true;
        }
    }

    bool Object(json& out, size_t depth) {
        out = json(json::value_t::object);
        auto& members = *out.get_ptr<json::object_t*>();
        return Elements(depth, '}', [&] {
            if (m_p >= m_end || *m_p != '"') return false;
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (m_p >= m_end || *m_p != ':') return false;
            ++m_p;
            SkipSpace();
            // The slot is made first so that Value can write into it in place. For a key already
            // present emplace adds nothing, `fresh` is false and the second value is not read.
            auto [it, fresh] = members.emplace(std::move(key), json());
            return fresh && Value(it->second, depth + 1);
        });
    }

    bool Array(json& out, size_t depth) {
        out = json(json::value_t::array);
        auto& items = *out.get_ptr<json::array_t*>();
        return Elements(depth, ']', [&] {
            // The reference from back() stays valid during the nested read, because `items` grows
            // only here and not again until Value returns.
            items.emplace_back();
            return Value(items.back(), depth + 1);
        });
    }

    static bool Continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

    /// Length of the well-formed UTF-8 sequence at `p` (lead byte 0x80 or above), 0 if none.
    size_t Utf8Length(const char* p) const {
        // Bytes past the end read as 0, which is no continuation byte, so a sequence cut off by
        // the end of the text gives 0.
        const auto at = [&](size_t i) -> unsigned char { return p + i < m_end ? static_cast<unsigned char>(p[i]) : 0; };
        const unsigned char c = at(0);
        // Lead bytes 0xC0 and 0xC1 are left out: they could only encode characters that fit in one
        // byte.
        if (c >= 0xC2 && c <= 0xDF) return Continuation(at(1)) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            // The second byte has a narrower range after two leads: 0xE0 needs 0xA0 or more, which
            // excludes overlong forms, and 0xED at most 0x9F, which excludes the surrogates U+D800
            // to U+DFFF.
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            return at(1) >= lo && at(1) <= hi && Continuation(at(2)) ? 3 : 0;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            // Likewise 0xF0 needs 0x90 or more against overlong forms, and 0xF4 at most 0x8F, as
            // Unicode ends at U+10FFFF.
            const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            return at(1) >= lo && at(1) <= hi && Continuation(at(2)) && Continuation(at(3)) ? 4 : 0;
        }
        return 0;
    }

    bool String(std::string& out) {
        ++m_p; // the opening quote
        // Start of the plain characters not yet in `out`. They are appended in one go at an escape
        // or the closing quote, and `run` then moves past the escape.
        const char* run = m_p;
        for (;;) {
            if (m_p >= m_end) return false;
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                out.append(run, m_p);
                ++m_p;
                return true;
            }
            // JSON allows control characters in a string only as escapes, so a raw line break ends
            // the read.
            if (c < 0x20) return false;
            if (c < 0x80 && c != '\\') {
                ++m_p;
                continue;
            }
            if (c >= 0x80) {
                const size_t n = Utf8Length(m_p);
                if (n == 0) return false;
                m_p += n;
                continue;
            }
            out.append(run, m_p);
            if (m_p + 1 >= m_end) return false;
            char e = 0;
            switch (m_p[1]) {
            case '"': e = '"'; break;
            case '\\': e = '\\'; break;
            case '/': e = '/'; break;
            case 'b': e = '\b'; break;
            case 'f': e = '\f'; break;
            case 'n': e = '\n'; break;
            case 'r': e = '\r'; break;
            case 't': e = '\t'; break;
            case 'u': {
                // Escaped moves m_p itself, by 6 or 12 characters, so this case skips the shared
                // step of 2 below.
                if (!Escaped(out)) return false;
                run = m_p;
                continue;
            }
            default: return false;
            }
            out.push_back(e);
            m_p += 2;
            run = m_p;
        }
    }

    /// The four hex digits after "\\u" at m_p + 2, or -1.
    long Hex4(const char* p) const {
        // Six characters are needed: the backslash, the u and four digits.
        if (m_end - p < 6) return -1;
        long v = 0;
        for (int i = 2; i < 6; ++i) {
            const char h = p[i];
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0) return -1;
            // For 00e9 the value goes 0, 0, 14, 233, which is 0xE9.
            v = v * 16 + d;
        }
        return v;
    }

    /// A \\u escape (a surrogate pair as one), appended as UTF-8.
    bool Escaped(std::string& out) {
        long cp = Hex4(m_p);
        // A low surrogate may only come second in a pair; Hex4's -1 for bad digits ends here as
        // well.
        if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
        m_p += 6;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') return false;
            const long low = Hex4(m_p);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            m_p += 6;
            // Each half carries 10 bits. For D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600, written below as F0 9F 98 80.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        const auto byte = [&](long b) { out.push_back(static_cast<char>(static_cast<unsigned char>(b))); };
        if (cp < 0x80) {
            byte(cp);
        } else if (cp < 0x800) {
            // The lead byte takes the bits above the low six: 0xE9 gives 0xC0 | 3 = 0xC3, then
            // 0x80 | 0x29 = 0xA9.
            byte(0xC0 | (cp >> 6));
            byte(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            byte(0xE0 | (cp >> 12));
            byte(0x80 | ((cp >> 6) & 0x3F));
            byte(0x80 | (cp & 0x3F));
        } else {
            byte(0xF0 | (cp >> 18));
            byte(0x80 | ((cp >> 12) & 0x3F));
            byte(0x80 | ((cp >> 6) & 0x3F));
            byte(0x80 | (cp & 0x3F));
        }
        return true;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number(json& out) {
        const char* start = m_p;
        const char* p = m_p;
        const bool negative = p < m_end && *p == '-';
        if (negative) ++p;
        if (p >= m_end || !Digit(*p)) return false;
        // A leading zero stands alone: "01" is read as 0, and the caller then fails on the 1.
        if (*p == '0') {
            ++p;
        } else {
            while (p < m_end && Digit(*p)) ++p;
        }
        const char* intEnd = p;
        bool isFloat = false;
        if (p < m_end && *p == '.') {
            ++p;
            if (p >= m_end || !Digit(*p)) return false;
            while (p < m_end && Digit(*p)) ++p;
            isFloat = true;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_end && (*p == '+' || *p == '-')) ++p;
            if (p >= m_end || !Digit(*p)) return false;
            while (p < m_end && Digit(*p)) ++p;
            isFloat = true;
        }
        // The cursor moves only once the whole number has been scanned; the conversions below work
        // on start, intEnd and p.
        m_p = p;
        if (isFloat) {
            double v = 0;
            const auto r = std::from_chars(start, p, v);
            // Out of a double's range the library has its own answer: leave it to it.
            if (r.ec != std::errc() || r.ptr != p) return false;
            out = json(v);
            return true;
        }
        const char* digits = negative ? start + 1 : start;
        // 18 digits reach at most 999999999999999999, which fits both int64_t and uint64_t, so
        // neither the loop nor the negation can overflow.
        if (intEnd - digits > 18) return false; // near the integer limits: the library decides
        uint64_t v = 0;
        for (const char* d = digits; d < intEnd; ++d) v = v * 10 + static_cast<uint64_t>(*d - '0');
        // The sign picks the value kind: "-12" is stored as signed, "12" as unsigned, and "-0" as
        // a signed 0.
        if (negative)
            out = json(static_cast<json::number_integer_t>(-static_cast<int64_t>(v)));
        else
            out = json(static_cast<json::number_unsigned_t>(v));
        return true;
    }

    // m_p never passes m_end; the length checks subtract the two and rely on that.
    const char* m_p;
    const char* m_end;
    size_t m_maxDepth;
};
} // namespace

bool FastReadJson(const std::string& text, nlohmann::json& out, size_t maxDepth) {
    return Reader(text, maxDepth).Document(out);
}

} // namespace engine::assets_internal
