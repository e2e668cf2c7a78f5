/*
 * Connects the spline types to the engine's type registry and JSON loading. Registration ties the
 * enums and the two spline classes to string names, and the Reflect functions list their fields as
 * name and member-pointer pairs. Curve data is parsed by SplineCurve itself; the codec here only
 * turns a parse error into a failure on the load context, placed at the full path.
 */
#include "engine/spline/SplineTypes.h"

#include <nlohmann/json.hpp>

#include "engine/assets/LoadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/spline/SplineContainer.h"
#include "engine/spline/SplineController.h"

namespace engine {

void FieldCodec<SplineCurve>::Read(const nlohmann::json& j, SplineCurve& out, LoadContext& ctx,
                                   const std::string& path) {
    std::string error;
    // A failed parse leaves `out` as it was, so the field keeps its earlier curve.
    if (SplineCurve::FromJson(j, out, error)) return;
    // The curve names the place relative to itself ("knots[1].position: ..."); "spline" is its root.
    auto colon = error.find(": ");
    // Splits at the first ": " only, so later colons stay in the message. Without one, the whole
    // error is reported against `path`.
    std::string where = colon == std::string::npos ? std::string() : error.substr(0, colon);
    std::string message = colon == std::string::npos ? error : error.substr(colon + 2);
    std::string full = path;
    // With path "a.b", a fault at "knots[1].position" is reported at "a.b.knots[1].position"; one
    // at "spline" stays at "a.b".
    if (!where.empty() && where != "spline") full = path + "." + where;
    ctx.Fail(full, message);
}

void RegisterSplineTypes() {
    TypeRegistry::RegisterEnum<SplineClamping>({{"CLAMP", SplineClamping::CLAMP},
                                                {"LOOP", SplineClamping::LOOP},
                                                {"PING_PONG", SplineClamping::PING_PONG}},
                                               "SplineClamping");
    TypeRegistry::RegisterEnum<SplineDirection>({{"FORWARD", SplineDirection::FORWARD},
                                                 {"BACKWARD", SplineDirection::BACKWARD}},
                                                "SplineDirection");
    TypeRegistry::Register<SplineContainer>("SplineContainer");
    TypeRegistry::Register<SplineController>("SplineController");
}

void SplineContainer::Reflect(TypeBuilder<SplineContainer>& b) { b.Field("m_curve", &SplineContainer::m_curve); }

// The strings are independent of the member identifiers, so renaming a member need not change its
// registered name.
void SplineController::Reflect(TypeBuilder<SplineController>& b) {
    b.Field("m_spline", &SplineController::m_spline)
        .Field("m_useCache", &SplineController::m_useCache)
        .Field("m_speed", &SplineController::m_speed)
        .Field("m_position", &SplineController::m_position)
        .Field("m_direction", &SplineController::m_direction)
        .Field("m_clamping", &SplineController::m_clamping)
        .Field("m_orientToSpline", &SplineController::m_orientToSpline);
}

} // namespace engine
