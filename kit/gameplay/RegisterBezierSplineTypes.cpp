/*
 * Ties content names to the C++ types and enum values of the spline and pattern components. The
 * four enums go in first, then the six components, so Spline's mode list, for one, has its enum's
 * names in place before Spline itself is registered. The strings are independent of the C++
 * identifiers: renaming a class leaves its content name alone, while changing a string changes the
 * name the registry knows it by.
 */
#include "kit/gameplay/RegisterBezierSplineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kit/gameplay/pattern/Pattern.h"
#include "kit/gameplay/pattern/PatternDrawer.h"
#include "kit/gameplay/pattern/PatternMovement.h"
#include "kit/gameplay/bezier/Spline.h"
#include "kit/gameplay/bezier/SplineDrawer.h"
#include "kit/gameplay/bezier/SplinePlacer.h"

namespace VTGameplay {

void RegisterBezierSplineTypes() {
    using engine::TypeRegistry;
    // Each row pairs a name with an enumerator, so a mode added to the enum needs a row here too
    // before the registry has a name for it.
    TypeRegistry::RegisterEnum<Spline::BezierControlPointMode>({{"Free", Spline::Free},
                                                                {"Aligned", Spline::Aligned},
                                                                {"Mirrored", Spline::Mirrored}},
                                                               "Spline.BezierControlPointMode");
    // SplinePlacer and PatternMovement each declare their own DirectionVector with the same six
    // names. They are distinct C++ types, so each gets its own table, and the owner's prefix in
    // the registered name keeps the two apart.
    TypeRegistry::RegisterEnum<SplinePlacer::DirectionVector>({{"UP", SplinePlacer::UP},
                                                               {"DOWN", SplinePlacer::DOWN},
                                                               {"FORWARD", SplinePlacer::FORWARD},
                                                               {"BACKWARD", SplinePlacer::BACKWARD},
                                                               {"LEFT", SplinePlacer::LEFT},
                                                               {"RIGHT", SplinePlacer::RIGHT}},
                                                              "SplinePlacer.DirectionVector");
    TypeRegistry::RegisterEnum<PatternMovement::TYPE>({{"DELAY", PatternMovement::DELAY},
                                                       {"ROTATION", PatternMovement::ROTATION},
                                                       {"SCALE", PatternMovement::SCALE},
                                                       {"POSITION", PatternMovement::POSITION},
                                                       {"SPLINE", PatternMovement::SPLINE}},
                                                      "PatternMovement.TYPE");
    TypeRegistry::RegisterEnum<PatternMovement::DirectionVector>({{"UP", PatternMovement::UP},
                                                                  {"DOWN", PatternMovement::DOWN},
                                                                  {"FORWARD", PatternMovement::FORWARD},
                                                                  {"BACKWARD", PatternMovement::BACKWARD},
                                                                  {"LEFT", PatternMovement::LEFT},
                                                                  {"RIGHT", PatternMovement::RIGHT}},
                                                                 "PatternMovement.DirectionVector");
    // The template argument picks the C++ type and the string is its registered name; the two
    // match here by convention, not because the compiler checks it.
    TypeRegistry::Register<Spline>("Spline");
    TypeRegistry::Register<SplineDrawer>("SplineDrawer");
    TypeRegistry::Register<SplinePlacer>("SplinePlacer");
    TypeRegistry::Register<PatternMovement>("PatternMovement");
    TypeRegistry::Register<Pattern>("Pattern");
    TypeRegistry::Register<PatternDrawer>("PatternDrawer");
}

} // namespace VTGameplay
