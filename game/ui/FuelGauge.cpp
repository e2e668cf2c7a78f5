/*
 * Polls the level's fuel state each frame and switches an animator between its low-fuel and
 * settled states, with m_animating remembering which side it is on.
 */
#include "game/ui/FuelGauge.h"

#include "engine/assets/FieldCodec.h"
#include "game/flow/LevelView.h"

void FuelGauge::Reflect(engine::TypeBuilder<FuelGauge>& t) { t.Field("m_animator", &FuelGauge::m_animator); }

void FuelGauge::Update() {
    // Reads only: a gauge never brings a game manager into being.
    LevelView* gm = LevelView::Existing();
    engine::Animator* animator = m_animator.Get();
    if (!gm) return;
    const bool low = gm->TrainHasLowFuel();
    if (m_animating) {
        if (gm->TrainIsOutOfFuel()) {
            // m_animating stays true on an empty tank, so the block below cannot restart the
            // low-fuel animation.
            if (animator) animator->Play(LOW_FUEL_NULL_STATE);
        } else if (!low) {
            if (animator) animator->Play(LOW_FUEL_NULL_STATE, -1, 0.0f);
            m_animating = false;
        }
    }
    if (!m_animating && low) {
        if (animator) animator->Play(LOW_FUEL_STATE, -1, 0.0f);
        m_animating = true;
    }
}
