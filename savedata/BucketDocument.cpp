/*
 * Converts a bucket's table to the text kept in preferences and back. Encoding runs JSON, GZip,
 * then Base64 inside a small JSON wrapper; decoding undoes these steps in reverse and checks the
 * type at each one. A failing step ends the decode with a message naming the stage, so the caller
 * can tell a broken wrapper from broken packed data.
 */
#include "savedata/BucketDocument.h"

#include "savedata/Base64.h"
#include "savedata/GZip.h"
#include "savedata/SaveJson.h"

namespace VTCore::SaveData {
namespace {

BucketDocument::DecodeResult Failure(std::string error) {
    BucketDocument::DecodeResult r;
    r.error = std::move(error);
    return r;
}

std::string KindOf(const SaveValue& v) { return SaveValue::KindName(v.GetKind()); }

} // namespace

std::string BucketDocument::EncodePlain(const SaveTable& table) { return SaveJson::Write(SaveValue(table)); }

std::string BucketDocument::Encode(const SaveTable& table, size_t* tableBytes) {
    std::string text = SaveJson::Write(SaveValue(table)); // returned by move when it cannot be packed
    // Set before packing, so the caller gets the size for the plain form too.
    if (tableBytes) *tableBytes = text.size();
    std::optional<std::string> packed = GZip::Compress(text);
    if (!packed) return text;
    // Members in the documented order; Base64 text needs no JSON escapes.
    std::string out = "{\"version\":\"";
    out += VERSION;
    out += "\",\"compressed\":true,\"data\":\"";
    out += Base64::Encode(*packed);
    out += "\"}";
    return out;
}

BucketDocument::DecodeResult BucketDocument::Decode(std::string_view text) {
    // Handled before parsing, because empty text is not valid JSON and would count as a failure.
    if (text.empty()) return DecodeResult{SaveTable(), {}};
    // Checked first, so an oversized document is refused before the cost of parsing it.
    if (text.size() > MAX_DOCUMENT_BYTES)
        return Failure("the document is " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(MAX_DOCUMENT_BYTES) + " a bucket may hold");

    SaveJson::ParseResult outer = SaveJson::Parse(text);
    if (!outer.value) return Failure("not JSON: " + outer.error);
    SaveTable* document = outer.value->AsTable();
    if (!document) return Failure("the document has type " + KindOf(*outer.value) + ", not an object");

    auto compressed = document->find("compressed");
    // Without a "compressed" member the outer object is the table itself.
    if (compressed == document->end()) return DecodeResult{std::move(*document), {}};
    const bool* isCompressed = compressed->second.AsBool();
    if (!isCompressed) return Failure("\"compressed\" has type " + KindOf(compressed->second) + ", not true or false");
    if (!*isCompressed) return DecodeResult{std::move(*document), {}};

    // Only the type of "version" is checked; a missing version or a different number is accepted.
    auto version = document->find("version");
    if (version != document->end() && !version->second.AsString())
        return Failure("\"version\" has type " + KindOf(version->second) + ", not string");
    auto data = document->find("data");
    if (data == document->end()) return Failure("\"compressed\" is true but \"data\" is missing");
    const std::string* encoded = data->second.AsString();
    if (!encoded) return Failure("\"data\" has type " + KindOf(data->second) + ", not string");

    std::string error;
    std::optional<std::string> packed = Base64::Decode(*encoded, &error);
    if (!packed) return Failure("\"data\" is not Base64: " + error);
    // The limit applies to the unpacked size, as a short packed text can expand to a very large
    // one.
    std::optional<std::string> inner = GZip::Decompress(*packed, MAX_TABLE_BYTES, &error);
    if (!inner) return Failure("\"data\" does not unpack: " + error);
    SaveJson::ParseResult table = SaveJson::Parse(*inner);
    if (!table.value) return Failure("the unpacked \"data\" is not JSON: " + table.error);
    SaveTable* result = table.value->AsTable();
    if (!result) return Failure("the unpacked \"data\" has type " + KindOf(*table.value) + ", not an object");
    // `result` points into `table`, a local about to go, so its content is moved out.
    return DecodeResult{std::move(*result), {}};
}

} // namespace VTCore::SaveData
