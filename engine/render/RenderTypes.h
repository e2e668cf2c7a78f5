#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

class LoadContext;

/// Content form of a mesh field: the name of a built-in mesh ("Cube", see Primitives) or null.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx, const std::string& path);
};

/// A number (constant) or [min, max] or {"min": .., "max": ..}.
template <>
struct FieldCodec<ParticleRange> {
    static void Read(const nlohmann::json& j, ParticleRange& out, LoadContext& ctx, const std::string& path);
};

/// A colour (constant) or {"min": colour, "max": colour}.
template <>
struct FieldCodec<ColorRange> {
    static void Read(const nlohmann::json& j, ColorRange& out, LoadContext& ctx, const std::string& path);
};

/// Registers the rendering components ("Camera", "MeshRenderer", "Light", "ParticleSystem",
/// "LineRenderer"), the "Material" data asset and their enums with the content type registry.
/// Called once by the start-up registration, before content loads.
void RegisterRenderTypes();

} // namespace engine
