#pragma once
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

/// Calls `visit` with the fields of every component of `type` in the scene file
/// `<assetsDir>/scenes/<scene>.json`, read as text (nothing is loaded or run); nothing when the
/// file cannot be read. For tools that need a setting of a scene without playing it.
void ForEachSceneComponent(const std::string& assetsDir, const std::string& scene, const std::string& type,
                           const std::function<void(const nlohmann::json&)>& visit);
