/*
 * Lets scene data call the switch that turns the fireworks on.
 */
#include "game/flow/FinishingLine.h"

#include "engine/assets/FieldCodec.h"

void FinishingLine::Reflect(engine::TypeBuilder<FinishingLine>& t) {
    t.Field("m_fireworks", &FinishingLine::m_fireworks).Method("StartFireworks", &FinishingLine::StartFireworks);
}

void FinishingLine::StartFireworks() {
    // Does nothing when the object is unset or gone.
    if (engine::GameObject* go = m_fireworks.Get()) go->SetActive(true);
}
