#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class LineRenderer;
class Material;
} // namespace engine

namespace VTGameplay {

class Spline;

/// Draws a kit Spline with a line renderer: a copy of the line template under this object, or
/// a new "LineRender" child with the given material and width curve. Samples the spline when it
/// first runs and, with m_updateInRealtime, every physics step.
class SplineDrawer : public engine::Component {
public:
    /// Upper bound on samples per line, whatever m_accuracy says.
    static constexpr int MAX_SAMPLES = 100000;

    static void Reflect(engine::TypeBuilder<SplineDrawer>& b);

    void Start() override;
    void FixedUpdate() override;

    /// Replaces the line's points with floor(m_accuracy) + 1 samples of the spline's GetPoint
    /// from t = 0 in steps of 1 / m_accuracy; a negative accuracy gives an empty line.
    void AddPointsSpline();
    engine::LineRenderer* LineRender() const;

    void SetSpline(Spline* spline);
    void SetAccuracy(float accuracy) { m_accuracy = accuracy; }
    void SetUpdateInRealtime(bool update) { m_updateInRealtime = update; }

private:
    bool m_updateInRealtime = false;
    engine::Ref<Spline> m_spline;
    engine::Prefab m_lineRenderPrefab;
    engine::Material* m_lineMat = nullptr; // data asset, owned by the asset cache
    engine::AnimationCurve m_lineCurve;
    float m_accuracy = 100.0f;
    engine::Ref<engine::LineRenderer> m_lr;
};

} // namespace VTGameplay
