/*
 * Connects the rendering types to the JSON content system. The Read functions parse three field
 * forms by hand and report a bad value with its path through LoadContext. The Reflect functions
 * pair content keys with the members they fill, nesting structs inside components.
 * RegisterRenderTypes then hands the enums, structs and components to the type registry under
 * their content names, so a new member that content should set needs a line in Reflect, and a new
 * type needs one in the registration.
 */
#include "engine/render/RenderTypes.h"

#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace engine {

void FieldCodec<std::shared_ptr<Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx,
                                             const std::string& path) {
    // Null is a valid value that clears the field, so it is handled before the string check, which
    // would report it as a failure.
    if (j.is_null()) {
        out.reset();
        return;
    }
    // Checked first because get_ref throws the JSON library's own type error on a non-string, and
    // that error would not carry the path.
    if (!j.is_string()) ctx.Fail(path, std::string("expected a mesh name, got ") + LoadContext::KindOf(j));
    const std::string& name = j.get_ref<const std::string&>();
    // The lookup result goes straight into out, so an unknown name leaves it null by the time the
    // failure is reported.
    out = Primitives::Get(name);
    if (!out) {
        std::string known;
        for (const auto& n : Primitives::Names()) known += (known.empty() ? "" : ", ") + n;
        ctx.Fail(path, "unknown mesh \"" + name + "\" (one of " + known + ")");
    }
}

// Picks the form by JSON type and size: 2 makes a constant, while [1, 3] and {"min": 1, "max": 3}
// make the same range. An array of one or three elements matches no branch and fails.
void FieldCodec<ParticleRange>::Read(const nlohmann::json& j, ParticleRange& out, LoadContext& ctx,
                                     const std::string& path) {
    if (j.is_number()) {
        out = ParticleRange(static_cast<float>(codec::Number(j, ctx, path)));
    } else if (j.is_array() && j.size() == 2) {
        out = ParticleRange(static_cast<float>(codec::Number(j[0], ctx, LoadContext::Index(path, 0))),
                            static_cast<float>(codec::Number(j[1], ctx, LoadContext::Index(path, 1))));
    } else if (j.is_object() && j.contains("min") && j.contains("max") && j.size() == 2) {
        // Both keys are known to exist here, which matters because operator[] on a const object
        // must not be given a missing key. The size test turns away a third key, so {"min": 1,
        // "max": 3, "mid": 2} fails instead of silently losing a value.
        out = ParticleRange(static_cast<float>(codec::Number(j["min"], ctx, LoadContext::Key(path, "min"))),
                            static_cast<float>(codec::Number(j["max"], ctx, LoadContext::Key(path, "max"))));
    } else {
        ctx.Fail(path,
                 std::string("expected a number, [min, max] or {\"min\", \"max\"}, got ") + LoadContext::KindOf(j));
    }
}

// Only an object with exactly min and max is taken as a range. Anything else, including an object
// with other keys, goes to the Color codec, which then judges whether it is a colour.
void FieldCodec<ColorRange>::Read(const nlohmann::json& j, ColorRange& out, LoadContext& ctx, const std::string& path) {
    if (j.is_object() && j.contains("min") && j.contains("max") && j.size() == 2) {
        FieldCodec<Color>::Read(j["min"], out.min, ctx, LoadContext::Key(path, "min"));
        FieldCodec<Color>::Read(j["max"], out.max, ctx, LoadContext::Key(path, "max"));
        return;
    }
    Color c;
    FieldCodec<Color>::Read(j, c, ctx, path);
    out = ColorRange(c);
}

void Rect::Reflect(TypeBuilder<Rect>& t) {
    t.Field("x", &Rect::x).Field("y", &Rect::y).Field("width", &Rect::width).Field("height", &Rect::height);
}

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("m_color", &Material::m_color)
        .Field("m_emission", &Material::m_emission)
        .Field("m_unlit", &Material::m_unlit)
        .Field("m_doubleSided", &Material::m_doubleSided);
}

// The content key m_material fills m_materialAsset, the raw pointer to a cached asset, and not the
// shared pointer of the same name. A material set from code is therefore no part of the content
// fields.
void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Field("m_material", &Renderer::m_materialAsset).Field("m_castShadows", &Renderer::m_castShadows);
    // A copy draws with what the original draws with, including materials set from code.
    t.CloneWith([](Renderer& copy, const Renderer& original) {
        // m_material is not a reflected field, so it is copied by hand. The copy shares the
        // pointer but is not marked as owning it, so its first material() call makes a clone
        // instead of editing the original's material.
        copy.m_material = original.m_material;
        copy.m_ownsMaterial = false;
    });
}

// Base<Renderer> adds the material and shadow keys. Content gives m_mesh by name, through the mesh
// codec above.
void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) { t.Base<Renderer>().Field("m_mesh", &MeshRenderer::m_mesh); }

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
    t.Base<Renderer>()
        .Field("m_positions", &LineRenderer::m_positions)
        .Field("m_useWorldSpace", &LineRenderer::m_useWorldSpace)
        .Field("m_loop", &LineRenderer::m_loop)
        .Field("m_startWidth", &LineRenderer::m_startWidth)
        .Field("m_endWidth", &LineRenderer::m_endWidth)
        .Field("m_widthMultiplier", &LineRenderer::m_widthMultiplier)
        .Field("m_widthCurve", &LineRenderer::m_widthCurve)
        .Field("m_startColor", &LineRenderer::m_startColor)
        .Field("m_endColor", &LineRenderer::m_endColor);
}

// m_clearFlags takes one of the names registered in RegisterRenderTypes. m_depth sets the drawing
// order: cameras are drawn in increasing depth, so one at 1 draws after one at 0.
void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("m_fieldOfView", &Camera::m_fieldOfView)
        .Field("m_nearClipPlane", &Camera::m_nearClipPlane)
        .Field("m_farClipPlane", &Camera::m_farClipPlane)
        .Field("m_clearColor", &Camera::m_clearColor)
        .Field("m_clearFlags", &Camera::m_clearFlags)
        .Field("m_rect", &Camera::m_rect)
        .Field("m_orthographic", &Camera::m_orthographic)
        .Field("m_orthographicSize", &Camera::m_orthographicSize)
        .Field("m_depth", &Camera::m_depth)
        .Field("m_cullingMask", &Camera::m_cullingMask);
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("m_type", &Light::m_type)
        .Field("m_color", &Light::m_color)
        .Field("m_intensity", &Light::m_intensity)
        .Field("m_ambientSkyColor", &Light::m_ambientSkyColor)
        .Field("m_ambientGroundColor", &Light::m_ambientGroundColor)
        .Field("m_shadows", &Light::m_shadows)
        .Field("m_shadowStrength", &Light::m_shadowStrength)
        .Field("m_shadowDistance", &Light::m_shadowDistance);
}

// These keys carry no m_ prefix, unlike the component keys, because each key repeats its member's
// name.
void ParticleSystem::MainModule::Reflect(TypeBuilder<MainModule>& t) {
    t.Field("duration", &MainModule::duration)
        .Field("loop", &MainModule::loop)
        .Field("playOnAwake", &MainModule::playOnAwake)
        .Field("startDelay", &MainModule::startDelay)
        .Field("startLifetime", &MainModule::startLifetime)
        .Field("startSpeed", &MainModule::startSpeed)
        .Field("startSize", &MainModule::startSize)
        .Field("startColor", &MainModule::startColor)
        .Field("gravityModifier", &MainModule::gravityModifier)
        .Field("maxParticles", &MainModule::maxParticles)
        .Field("simulationSpace", &MainModule::simulationSpace)
        .Field("simulationSpeed", &MainModule::simulationSpeed);
}

void ParticleSystem::Burst::Reflect(TypeBuilder<Burst>& t) {
    t.Field("time", &Burst::time)
        .Field("count", &Burst::count)
        .Field("cycleCount", &Burst::cycleCount)
        .Field("repeatInterval", &Burst::repeatInterval)
        .Field("probability", &Burst::probability);
}

void ParticleSystem::EmissionModule::Reflect(TypeBuilder<EmissionModule>& t) {
    t.Field("enabled", &EmissionModule::enabled)
        .Field("rateOverTime", &EmissionModule::rateOverTime)
        .Field("bursts", &EmissionModule::bursts);
}

void ParticleSystem::ShapeModule::Reflect(TypeBuilder<ShapeModule>& t) {
    t.Field("enabled", &ShapeModule::enabled)
        .Field("shapeType", &ShapeModule::shapeType)
        .Field("angle", &ShapeModule::angle)
        .Field("radius", &ShapeModule::radius)
        .Field("radiusThickness", &ShapeModule::radiusThickness);
}

void ParticleSystem::ColorOverLifetimeModule::Reflect(TypeBuilder<ColorOverLifetimeModule>& t) {
    t.Field("enabled", &ColorOverLifetimeModule::enabled)
        .Field("start", &ColorOverLifetimeModule::start)
        .Field("end", &ColorOverLifetimeModule::end);
}

void ParticleSystem::SizeOverLifetimeModule::Reflect(TypeBuilder<SizeOverLifetimeModule>& t) {
    t.Field("enabled", &SizeOverLifetimeModule::enabled)
        .Field("start", &SizeOverLifetimeModule::start)
        .Field("end", &SizeOverLifetimeModule::end);
}

// Each module is a nested object under its own key, so a start speed is written as {"m_main":
// {"startSpeed": 5}}.
void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("m_main", &ParticleSystem::m_main)
        .Field("m_emission", &ParticleSystem::m_emission)
        .Field("m_shape", &ParticleSystem::m_shape)
        .Field("m_colorOverLifetime", &ParticleSystem::m_colorOverLifetime)
        .Field("m_sizeOverLifetime", &ParticleSystem::m_sizeOverLifetime);
}

// Enums come first, then structs, then the types built from them, and Burst precedes the
// EmissionModule that holds bursts, so a type is registered ahead of those that use it. Renderer
// has no entry because it is abstract; its fields reach content through Base<Renderer> in its
// subclasses.
void RegisterRenderTypes() {
    // The strings are what content spells, held apart from the enumerators: renaming an enumerator
    // leaves content valid, while a new one cannot be named in content until it is listed.
    TypeRegistry::RegisterEnum<Camera::ClearFlags>({{"SOLID_COLOR", Camera::ClearFlags::SOLID_COLOR},
                                                    {"DEPTH_ONLY", Camera::ClearFlags::DEPTH_ONLY},
                                                    {"NOTHING", Camera::ClearFlags::NOTHING}},
                                                   "CameraClearFlags");
    TypeRegistry::RegisterEnum<Light::LightType>({{"DIRECTIONAL", Light::LightType::DIRECTIONAL}}, "LightType");
    TypeRegistry::RegisterEnum<ParticleSystem::SimulationSpace>({{"LOCAL", ParticleSystem::SimulationSpace::LOCAL},
                                                                 {"WORLD", ParticleSystem::SimulationSpace::WORLD}},
                                                                "ParticleSystemSimulationSpace");
    TypeRegistry::RegisterEnum<ParticleSystem::ShapeType>({{"CONE", ParticleSystem::ShapeType::CONE},
                                                           {"SPHERE", ParticleSystem::ShapeType::SPHERE},
                                                           {"HEMISPHERE", ParticleSystem::ShapeType::HEMISPHERE}},
                                                          "ParticleSystemShapeType");
    TypeRegistry::RegisterStruct<Rect>("Rect");
    TypeRegistry::RegisterStruct<ParticleSystem::MainModule>("MainModule");
    TypeRegistry::RegisterStruct<ParticleSystem::Burst>("Burst");
    TypeRegistry::RegisterStruct<ParticleSystem::EmissionModule>("EmissionModule");
    TypeRegistry::RegisterStruct<ParticleSystem::ShapeModule>("ShapeModule");
    TypeRegistry::RegisterStruct<ParticleSystem::ColorOverLifetimeModule>("ColorOverLifetimeModule");
    TypeRegistry::RegisterStruct<ParticleSystem::SizeOverLifetimeModule>("SizeOverLifetimeModule");

    TypeRegistry::Register<Material>("Material");
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<LineRenderer>("LineRenderer");
    TypeRegistry::Register<Light>("Light");
    TypeRegistry::Register<ParticleSystem>("ParticleSystem");
}

} // namespace engine
