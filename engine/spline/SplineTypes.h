#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/spline/SplineCurve.h"

namespace engine {

class LoadContext;

/// Content form of a spline field: SplineCurve's JSON ({"closed":..., "knots":[...]}); a fault
/// is a ContentError at the field's path followed by the place inside the curve.
template <>
struct FieldCodec<SplineCurve> {
    static void Read(const nlohmann::json& j, SplineCurve& out, LoadContext& ctx, const std::string& path);
};

/// Registers the spline package's components and enums with the content type registry. Called
/// once by the start-up registration, before content loads.
void RegisterSplineTypes();

} // namespace engine
