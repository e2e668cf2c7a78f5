#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Prefab.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
class Material;
} // namespace engine

namespace VTGameplay {

/// Draws a straight guide line from start to end for every POSITION PatternMovement on its
/// object, when it first runs: on a copy of the line template (when it has a line renderer),
/// else on a new "LineRender" child with the given material and width curve.
class PatternDrawer : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PatternDrawer>& b);

    void Start() override;

    void SetLineTemplate(const engine::Prefab& prefab) { m_lineRenderPrefab = prefab; }
    void SetLineCurve(engine::AnimationCurve curve) { m_lineCurve = std::move(curve); }

private:
    engine::Prefab m_lineRenderPrefab;
    engine::Material* m_lineMat = nullptr; // data asset, owned by the asset cache
    engine::AnimationCurve m_lineCurve;
};

} // namespace VTGameplay
