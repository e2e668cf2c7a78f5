#include "kit/gameplay/pattern/Pattern.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "kit/gameplay/pattern/PatternMovement.h"

namespace VTGameplay {

namespace {
// Offsets covering many movements (a long stall, zero-length movements) are walked through
// step by step; past this many steps the current movement simply starts from its beginning.
constexpr int MAX_SKIPS = 10000;
} // namespace

void Pattern::Reflect(engine::TypeBuilder<Pattern>& b) {
    b.Field("m_speedMultiplier", &Pattern::m_speedMultiplier)
        .Field("m_timeOffset", &Pattern::m_timeOffset)
        .Field("m_pingpong", &Pattern::m_pingpong)
        .Field("m_playOnStart", &Pattern::m_playOnStart);
}

void Pattern::Awake() {
    m_movements.clear();
    for (PatternMovement* m : gameObject()->GetComponents<PatternMovement>()) m_movements.emplace_back(m);
}

void Pattern::Start() {
    if (m_playOnStart) PlayNext();
}

void Pattern::StopPattern() {
    if (m_current < 0 || m_current >= static_cast<int>(m_movements.size())) return;
    if (PatternMovement* m = m_movements[static_cast<size_t>(m_current)].Get()) m->Stop(false);
}

void Pattern::Step() {
    const int count = static_cast<int>(m_movements.size());
    m_current += m_backWards ? -1 : 1;
    if (m_backWards && m_current < 0) {
        m_current = 0;
        m_backWards = false;
    } else if (!m_backWards && m_current >= count) {
        if (m_pingpong) {
            m_current = count - 1;
            m_backWards = true;
        } else {
            m_current = 0;
        }
    }
}

void Pattern::PlayNext() {
    if (m_movements.empty()) return;
    Step();
    PlayCurrent(false);
}

void Pattern::Play() {
    if (m_movements.empty()) return;
    if (m_current < 0 || m_current >= static_cast<int>(m_movements.size())) m_current = 0;
    PlayCurrent(false);
}

void Pattern::OnMovementDone(float overshoot) {
    m_timeOffset = overshoot;
    if (m_movements.empty()) return;
    Step();
    PlayCurrent(true);
}

void Pattern::PlayCurrent(bool handoff) {
    for (int skips = 0; skips <= MAX_SKIPS; ++skips) {
        PatternMovement* m = m_movements[static_cast<size_t>(m_current)].Get();
        if (!m) {
            // A destroyed movement takes no time.
            Step();
            continue;
        }
        const float duration = m->Duration();
        if (m_timeOffset >= duration && skips < MAX_SKIPS) {
            m_timeOffset -= duration;
            Step();
            continue;
        }
        if (m_timeOffset < 0.0f && skips < MAX_SKIPS) {
            // Count back into the movement before: step back against the direction of travel,
            // so the next step lands on this movement again with the offset inside it.
            m_timeOffset += duration;
            m_current += m_backWards ? 1 : -1;
            Step();
            continue;
        }
        if (m_timeOffset < 0.0f || m_timeOffset >= duration) m_timeOffset = 0.0f;
        engine::Ref<Pattern> self(this);
        auto done = [self](float overshoot) {
            if (Pattern* p = self.Get()) p->OnMovementDone(overshoot);
        };
        m->Begin(done, m_timeOffset, m_speedMultiplier, m_backWards, handoff);
        return;
    }
}

} // namespace VTGameplay
