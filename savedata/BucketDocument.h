#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "savedata/SaveValue.h"

namespace VTCore::SaveData {

/// The text a bucket is stored as in the preferences store.
///
/// Compressed form: {"version": "0.0.1.0", "compressed": true, "data": "<Base64 of the GZip of
/// the table's JSON text>"}. Plain form: the table's JSON object itself, written when
/// compression fails and accepted when loading.
class BucketDocument {
public:
    static constexpr const char* VERSION = "0.0.1.0";
    /// Largest table text a load inflates; a larger one counts as unreadable.
    static constexpr size_t MAX_TABLE_BYTES = 16u * 1024u * 1024u;
    /// Largest stored document a load looks at (Base64 of a full-size table, with room).
    static constexpr size_t MAX_DOCUMENT_BYTES = 32u * 1024u * 1024u;

    struct DecodeResult {
        std::optional<SaveTable> table;
        /// Set when `table` is empty: what is wrong with the text and where.
        std::string error;
    };

    /// The compressed form, or the plain form when compression fails. `tableBytes` receives
    /// the length of the table's JSON text.
    static std::string Encode(const SaveTable& table, size_t* tableBytes = nullptr);
    static std::string EncodePlain(const SaveTable& table);
    /// Accepts both forms. Empty text is an empty table.
    static DecodeResult Decode(std::string_view text);
};

} // namespace VTCore::SaveData
