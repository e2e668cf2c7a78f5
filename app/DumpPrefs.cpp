/*
 * Opens the preferences store read-only, gathers the readable entries and then the unreadable rows
 * into one ordered JSON object, and prints it. Problems go to stderr, so stdout stays parseable
 * JSON. The store is shared static state, so both return paths close it.
 */
#include "app/DumpPrefs.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "savedata/BucketDocument.h"
#include "savedata/SaveJson.h"
#include "savedata/SaveValue.h"

namespace {

using Json = nlohmann::ordered_json;

Json StringEntry(const std::string& text) {
    // Only text that starts with a brace is tried as a document; other strings are shown as they
    // are.
    bool looksLikeDocument = !text.empty() && text.front() == '{';
    if (!looksLikeDocument) return text;
    auto decoded = VTCore::SaveData::BucketDocument::Decode(text);
    if (!decoded.table) return Json{{"stored", "unreadable document"}, {"error", decoded.error}, {"text", text}};
    // Written out and parsed again so that the table nests as JSON instead of appearing as one
    // quoted string.
    auto parsed =
        Json::parse(VTCore::SaveData::SaveJson::Write(VTCore::SaveData::SaveValue(*decoded.table)), nullptr, false);
    // The raw text is parsed as well, because the compressed flag is read from the stored wrapper,
    // not from the decoded table.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    bool compressed = false;
    if (doc.is_object())
        if (auto it = doc.find("compressed"); it != doc.end() && it->is_boolean()) compressed = it->get<bool>();
    return Json{{"stored", compressed ? "gzip+base64 document" : "plain JSON document"}, {"table", parsed}};
}

} // namespace

int DumpPrefs(const std::string& dataDir) {
    std::string problem;
    const bool read = engine::PlayerPrefs::OpenReadOnly(dataDir, problem);
    if (!problem.empty()) std::fprintf(stderr, "haul: %s\n", problem.c_str());
    // A failed read still goes on when some rows were recovered.
    if (!read && engine::PlayerPrefs::Keys().empty() && engine::PlayerPrefs::UnreadableRows().empty()) {
        engine::PlayerPrefs::Close();
        return 1;
    }
    Json out = Json::object();
    for (const auto& e : engine::PlayerPrefs::Keys()) {
        using T = engine::PlayerPrefs::Type;
        if (e.type == T::Int)
            out[e.key] = e.intValue;
        else if (e.type == T::Float)
            out[e.key] = e.floatValue;
        else
            out[e.key] = StringEntry(e.stringValue);
    }
    for (const auto& row : engine::PlayerPrefs::UnreadableRows())
        out[row.key] =
            Json{{"stored", "unreadable value"}, {"type", row.typeCode}, {"storage", row.storage}, {"text", row.text}};
    engine::PlayerPrefs::Close();
    // Saved text need not be UTF-8; what is not comes out as U+FFFD rather than stopping the dump.
    std::puts(out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return 0;
}
