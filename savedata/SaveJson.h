#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "savedata/SaveValue.h"

namespace VTCore::SaveData {

/// The save store's JSON coding, used both for a bucket's table and for the document around it.
///
/// Reading types numbers by their characters: a number with a "." (or an exponent) is a float;
/// an integer is an int when it has at most 9 characters, a long when it has 12 or more, and
/// with 10 or 11 characters an int when its magnitude is at most 2^31-1, a long otherwise.
/// Integers beyond the 64-bit range read as floats.
///
/// Writing produces text the reader accepts again: floats always carry a "." so they read back
/// as floats, non-finite floats are written as null, and text that is not valid UTF-8 has the
/// offending bytes replaced by U+FFFD.
class SaveJson {
public:
    /// Deeper nesting is refused, which keeps the recursive writer and the value's destructor
    /// off the edge of the stack for hostile input.
    static constexpr int MAX_DEPTH = 64;

    struct ParseResult {
        std::optional<SaveValue> value;
        /// Set when `value` is empty: what is wrong and at which byte.
        std::string error;
    };

    static ParseResult Parse(std::string_view text);
    static std::string Write(const SaveValue& value);
};

} // namespace VTCore::SaveData
