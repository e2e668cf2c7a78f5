/*
 * Turns a spline into a polyline by sampling it at even steps of t and handing the points to a
 * line renderer. Start obtains that renderer, from a copy of the template or a new child, and
 * keeps it in m_lr; sampling does nothing until both m_lr and the spline are set. FixedUpdate
 * repeats the sampling while realtime updates are on.
 */
#include "kit/gameplay/bezier/SplineDrawer.h"

#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "kit/gameplay/bezier/Spline.h"

namespace VTGameplay {

void SplineDrawer::Reflect(engine::TypeBuilder<SplineDrawer>& b) {
    b.Field("m_updateInRealtime", &SplineDrawer::m_updateInRealtime)
        .Field("m_spline", &SplineDrawer::m_spline)
        .Field("m_lineRenderPrefab", &SplineDrawer::m_lineRenderPrefab)
        .Field("m_lineMat", &SplineDrawer::m_lineMat)
        .Field("m_lineCurve", &SplineDrawer::m_lineCurve)
        .Field("m_accuracy", &SplineDrawer::m_accuracy);
}

engine::LineRenderer* SplineDrawer::LineRender() const { return m_lr.Get(); }

void SplineDrawer::SetSpline(Spline* spline) { m_spline = spline; }

void SplineDrawer::Start() {
    if (!m_spline) {
        engine::Debug::LogError("Spline is null");
        return;
    }
    bool copied = false;
    if (m_lineRenderPrefab) {
        // The fallback below depends on whether a copy was made, not on what it holds: a copy
        // without a LineRenderer leaves m_lr empty and no line is drawn.
        if (engine::GameObject* copy = engine::Instantiate(m_lineRenderPrefab, transform())) {
            copied = true;
            m_lr = copy->GetComponent<engine::LineRenderer>();
            if (m_lr) AddPointsSpline();
        }
    }
    if (!copied) {
        engine::GameObject* go = engine::GameObject::Create("LineRender", transform());
        engine::LineRenderer* lr = go->AddComponent<engine::LineRenderer>();
        m_lr = lr;
        AddPointsSpline();
        // The clone gives this line a material of its own, apart from the shared asset.
        if (m_lineMat) lr->SetSharedMaterial(m_lineMat->Clone());
        lr->m_widthCurve = m_lineCurve;
    }
}

void SplineDrawer::FixedUpdate() {
    if (m_updateInRealtime) AddPointsSpline();
}

void SplineDrawer::AddPointsSpline() {
    engine::LineRenderer* lr = m_lr.Get();
    Spline* spline = m_spline.Get();
    if (!lr || !spline) return;
    std::vector<glm::vec3> points;
    if (m_accuracy >= 0.0f) {
        // An accuracy of 2.5 gives 3 samples, at t = 0, 0.4 and 0.8; 100 gives 101, ending near t
        // = 1. The limit is applied before the cast because converting a float too large for int
        // is undefined.
        int count = static_cast<int>(std::min(std::floor(m_accuracy), static_cast<float>(MAX_SAMPLES - 1))) + 1;
        points.reserve(static_cast<size_t>(count));
        // t accumulates in single precision, as the samples have always been placed.
        const float step = 1.0f / m_accuracy;
        float t = 0.0f;
        for (int k = 0; k < count; ++k) {
            points.push_back(spline->GetPoint(t));
            t += step;
        }
    }
    lr->SetPositions(std::move(points));
}

} // namespace VTGameplay
