#include "app/DumpPrefs.h"

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "savedata/BucketDocument.h"
#include "savedata/SaveJson.h"
#include "savedata/SaveValue.h"

int DumpPrefs(const std::string& dataDir) {
    if (!std::filesystem::exists(std::filesystem::path(dataDir) / "prefs.sqlite3")) {
        std::fprintf(stderr, "haul: %s holds no saved state\n", dataDir.c_str());
        return 1;
    }
    if (!engine::PlayerPrefs::Open(dataDir)) {
        std::fprintf(stderr, "haul: cannot open the saved state in %s\n", dataDir.c_str());
        return 1;
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& e : engine::PlayerPrefs::Keys()) {
        using T = engine::PlayerPrefs::Type;
        if (e.type == T::Int) {
            out[e.key] = e.intValue;
        } else if (e.type == T::Float) {
            out[e.key] = e.floatValue;
        } else {
            const std::string& text = e.stringValue;
            bool looksLikeDocument = !text.empty() && text.front() == '{';
            if (looksLikeDocument) {
                auto decoded = VTCore::SaveData::BucketDocument::Decode(text);
                if (decoded.table) {
                    auto parsed = nlohmann::ordered_json::parse(
                        VTCore::SaveData::SaveJson::Write(VTCore::SaveData::SaveValue(*decoded.table)), nullptr, false);
                    auto doc = nlohmann::json::parse(text, nullptr, false);
                    bool compressed = false;
                    if (doc.is_object())
                        if (auto it = doc.find("compressed"); it != doc.end() && it->is_boolean())
                            compressed = it->get<bool>();
                    out[e.key] = {{"stored", compressed ? "gzip+base64 document" : "plain JSON document"},
                                  {"table", parsed}};
                    continue;
                }
                out[e.key] = {{"stored", "unreadable document"}, {"error", decoded.error}, {"text", text}};
                continue;
            }
            out[e.key] = text;
        }
    }
    engine::PlayerPrefs::Close();
    std::puts(out.dump(2).c_str());
    return 0;
}
