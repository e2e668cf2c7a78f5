#include "savedata/SaveJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace VTCore::SaveData {
namespace {

using json = nlohmann::json;

constexpr int64_t INT32_LIMIT = std::numeric_limits<int32_t>::max();

/// The character count rule: up to 9 characters is an int, 12 or more a long, and 10 or 11
/// characters an int only while the magnitude fits a signed 32-bit int.
SaveValue TypeInteger(int64_t value) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    const auto chars = end - buf;
    if (chars <= 9) return SaveValue(static_cast<int32_t>(value));
    if (chars >= 12) return SaveValue(value);
    const int64_t magnitude = value < 0 ? -value : value;
    if (magnitude <= INT32_LIMIT) return SaveValue(static_cast<int32_t>(value));
    return SaveValue(value);
}

/// Builds a SaveValue from nlohmann's SAX events.
class Builder {
public:
    bool null() { return Put(SaveValue()); }
    bool boolean(bool v) { return Put(SaveValue(v)); }
    bool number_integer(json::number_integer_t v) { return Put(TypeInteger(v)); }
    bool number_unsigned(json::number_unsigned_t v) {
        if (v <= static_cast<json::number_unsigned_t>(std::numeric_limits<int64_t>::max()))
            return Put(TypeInteger(static_cast<int64_t>(v)));
        return Put(SaveValue(static_cast<float>(v)));
    }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        // Parse the characters themselves: going through the double could round twice.
        float f = 0.0f;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
        if (ec != std::errc() || ptr != text.data() + text.size()) f = static_cast<float>(v);
        return Put(SaveValue(f));
    }
    bool string(json::string_t& v) { return Put(SaveValue(std::move(v))); }
    bool binary(json::binary_t&) {
        m_error = "binary values are not supported";
        return false;
    }
    bool start_object(std::size_t) { return Open(SaveValue(SaveValue::Table())); }
    bool key(json::string_t& k) {
        m_key = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(SaveValue(SaveValue::List())); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        std::string what = ex.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " tag; keep its line and column.
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        m_error = what + " (byte " + std::to_string(position) + ")";
        return false;
    }

    std::optional<SaveValue>& Root() { return m_root; }
    const std::string& Error() const { return m_error; }

private:
    /// Places a finished value into the innermost open container (or as the root) and returns
    /// where it landed, so a container can be opened in place.
    SaveValue* Place(SaveValue value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &*m_root;
        }
        SaveValue* parent = m_open.back();
        if (SaveValue::List* list = parent->AsList()) {
            list->push_back(std::move(value));
            return &list->back();
        }
        // Duplicate keys: the last one wins.
        SaveValue& slot = (*parent->AsTable())[m_key];
        slot = std::move(value);
        return &slot;
    }
    bool Put(SaveValue value) {
        Place(std::move(value));
        return true;
    }
    bool Open(SaveValue container) {
        if (static_cast<int>(m_open.size()) >= SaveJson::MAX_DEPTH) {
            m_error = "nested deeper than " + std::to_string(SaveJson::MAX_DEPTH) + " levels";
            return false;
        }
        // A container's address stays valid while it is open: its parent gains no sibling
        // until it closes.
        m_open.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        m_open.pop_back();
        return true;
    }

    std::optional<SaveValue> m_root;
    std::vector<SaveValue*> m_open;
    std::string m_key;
    std::string m_error;
};

/// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t len = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void WriteString(std::string& out, std::string_view s) {
    static const char HEX[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // clang-format off
        switch (c) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            default: break;
        }
        // clang-format on
        if (c < 0x20) {
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
            ++i;
            continue;
        }
        size_t len = Utf8SequenceLength(s, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD in place of a byte that is not UTF-8
            ++i;
            continue;
        }
        out.append(s.substr(i, len));
        i += len;
    }
    out += '"';
}

void WriteFloat(std::string& out, float f) {
    if (!std::isfinite(f)) {
        out += "null";
        return;
    }
    char buf[48];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    (void)ec;
    std::string text(buf, end);
    // Shortest form that reads back as the same float; a "." keeps it a float when read.
    if (text.find('.') == std::string::npos) {
        size_t e = text.find('e');
        if (e == std::string::npos)
            text += ".0";
        else
            text.insert(e, ".0");
    }
    out += text;
}

void WriteValue(std::string& out, const SaveValue& value) {
    switch (value.GetKind()) {
    case SaveValue::Kind::Null: out += "null"; break;
    case SaveValue::Kind::Bool: out += *value.AsBool() ? "true" : "false"; break;
    case SaveValue::Kind::Int: out += std::to_string(*value.AsInt()); break;
    case SaveValue::Kind::Long: out += std::to_string(*value.AsLong()); break;
    case SaveValue::Kind::Float: WriteFloat(out, *value.AsFloat()); break;
    case SaveValue::Kind::String: WriteString(out, *value.AsString()); break;
    case SaveValue::Kind::List: {
        out += '[';
        bool first = true;
        for (const SaveValue& item : *value.AsList()) {
            if (!first) out += ',';
            first = false;
            WriteValue(out, item);
        }
        out += ']';
        break;
    }
    case SaveValue::Kind::Table: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : *value.AsTable()) {
            if (!first) out += ',';
            first = false;
            WriteString(out, key);
            out += ':';
            WriteValue(out, item);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

SaveJson::ParseResult SaveJson::Parse(std::string_view text) {
    Builder builder;
    ParseResult result;
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    if (ok && builder.Root()) {
        result.value = std::move(builder.Root());
    } else {
        result.error = builder.Error().empty() ? "not valid JSON" : builder.Error();
    }
    return result;
}

std::string SaveJson::Write(const SaveValue& value) {
    std::string out;
    WriteValue(out, value);
    return out;
}

} // namespace VTCore::SaveData
