/*
 * Parses a scene's JSON file and walks its object tree depth first, passing on the fields of
 * matching components, an object's own before its children's.
 */
#include "app/SceneFields.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

void ForEachSceneComponent(const std::string& assetsDir, const std::string& scene, const std::string& type,
                           const std::function<void(const nlohmann::json&)>& visit) {
    std::ifstream in(std::filesystem::path(assetsDir) / "scenes" / (scene + ".json"));
    // With exceptions off, a missing or malformed file gives a discarded value, which fails the
    // is_object test below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        if (!o.is_object()) return;
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.is_object() && c.contains("type") && c["type"] == type && c.contains("fields") &&
                c["fields"].is_object())
                visit(c["fields"]);
        for (const auto& ch : o.value("children", nlohmann::json::array())) walk(ch);
    };
    if (doc.is_object())
        for (const auto& o : doc.value("objects", nlohmann::json::array())) walk(o);
}
