/*
 * Builds one guide line per position movement, once, at Start; later changes to a movement's end
 * points do not reach its line.
 */
#include "kit/gameplay/pattern/PatternDrawer.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "kit/gameplay/pattern/PatternMovement.h"

namespace VTGameplay {

void PatternDrawer::Reflect(engine::TypeBuilder<PatternDrawer>& b) {
    b.Field("m_lineRenderPrefab", &PatternDrawer::m_lineRenderPrefab)
        .Field("m_lineMat", &PatternDrawer::m_lineMat)
        .Field("m_lineCurve", &PatternDrawer::m_lineCurve);
}

void PatternDrawer::Start() {
    for (PatternMovement* m : gameObject()->GetComponents<PatternMovement>()) {
        if (m->PatternType() != PatternMovement::POSITION) continue;
        engine::LineRenderer* lr = nullptr;
        // A template without a line renderer is not instantiated at all, and a copy that yields
        // none falls through to the plain line below.
        if (m_lineRenderPrefab && m_lineRenderPrefab.GetComponent<engine::LineRenderer>()) {
            if (engine::GameObject* copy = engine::Instantiate(m_lineRenderPrefab, transform()))
                lr = copy->GetComponent<engine::LineRenderer>();
        }
        if (!lr) {
            engine::GameObject* go = engine::GameObject::Create("LineRender", transform());
            lr = go->AddComponent<engine::LineRenderer>();
            // Each line gets its own clone, so changing one line's material leaves the shared
            // asset and the other lines alone.
            if (m_lineMat) lr->SetSharedMaterial(m_lineMat->Clone());
            lr->m_widthCurve = m_lineCurve;
        }
        // Two points are enough: the movement's curve changes the pace along the line, not its
        // shape.
        lr->SetPositions({m->Initial(), m->End()});
    }
}

} // namespace VTGameplay
