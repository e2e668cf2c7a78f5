/*
 * Turns raw bytes into Base64 text and back. Encoding packs three bytes into a 24-bit number and
 * cuts it into four 6-bit indexes into the alphabet. Decoding looks each character up in a table
 * built at compile time from that same alphabet, gathers groups of four and stops at the first
 * error, reporting its offset in the original text, skipped whitespace included.
 */
#include "savedata/Base64.h"

#include <array>
#include <cstdint>

namespace VTCore::SaveData {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The markers are negative so that they cannot collide with the digit values 0 to 63.
constexpr int8_t INVALID = -1;
constexpr int8_t PADDING = -2;
constexpr int8_t SPACE = -3;

constexpr std::array<int8_t, 256> MakeTable() {
    std::array<int8_t, 256> t{};
    // A zero-filled table would read every unknown character as "A", whose value is 0.
    for (auto& v : t) v = INVALID;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
    t['='] = PADDING;
    t[' '] = t['\t'] = t['\r'] = t['\n'] = SPACE;
    return t;
}
constexpr std::array<int8_t, 256> DECODE = MakeTable();

// A null `error` means the caller does not want the reason, so the message is dropped.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

} // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended over their
    // neighbours in `n`.
    const auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += ALPHABET[(n >> 6) & 63];
        out += ALPHABET[n & 63];
    }
    const size_t rest = bytes.size() - i;
    // One or two bytes left over still give four characters: "M" (0x4D) becomes "TQ==" and "Ma"
    // becomes "TWE=".
    if (rest > 0) {
        uint32_t n = at(i) << 16;
        if (rest == 2) n |= at(i + 1) << 8;
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += rest == 2 ? ALPHABET[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text, std::string* error) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t quad = 0;
    int inQuad = 0;  // characters of the current group of four, padding included
    int padding = 0; // "=" seen in the current group
    bool finished = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int8_t v = DECODE[c];
        if (v == SPACE) continue;
        const std::string where = " at offset " + std::to_string(i);
        if (v == INVALID) {
            static const char HEX[] = "0123456789abcdef";
            std::string shown = (c >= 0x20 && c < 0x7f) ? std::string("'") + static_cast<char>(c) + "'"
                                                        : std::string("0x") + HEX[c >> 4] + HEX[c & 15];
            Fail(error, "invalid character " + shown + where);
            return std::nullopt;
        }
        // Whitespace was skipped earlier, so a trailing newline after the padding is still
        // accepted.
        if (finished) {
            Fail(error, "data after the final padding" + where);
            return std::nullopt;
        }
        if (v == PADDING) {
            // Only the last one or two characters of a group may be padding.
            if (inQuad < 2) {
                Fail(error, "misplaced padding" + where);
                return std::nullopt;
            }
            ++padding;
            // Padding shifts in zero bits, so the bytes sit at the same positions as in a full
            // group: "TQ==" gives 0x4D0000, and only the top byte is output.
            quad <<= 6;
        } else {
            if (padding > 0) {
                Fail(error, "misplaced padding" + where);
                return std::nullopt;
            }
            quad = (quad << 6) | static_cast<uint32_t>(v);
        }
        if (++inQuad == 4) {
            out += static_cast<char>((quad >> 16) & 0xFF);
            if (padding < 2) out += static_cast<char>((quad >> 8) & 0xFF);
            if (padding < 1) out += static_cast<char>(quad & 0xFF);
            finished = padding > 0;
            quad = 0;
            inQuad = 0;
            padding = 0;
        }
    }
    // Empty or all-whitespace text passes here and decodes to an empty string.
    if (inQuad != 0) {
        Fail(error, "length is not a multiple of four (text ends inside a group)");
        return std::nullopt;
    }
    return out;
}

} // namespace VTCore::SaveData
