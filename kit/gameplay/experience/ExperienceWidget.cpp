/*
 * Shows the player's level and progress, and keeps both in step with two static events of
 * ExperienceManager. Awake subscribes, takes the current state without animation and starts the
 * endless Fill coroutine. From then on an XP change moves only the target m_value, and Fill brings
 * the shown m_followValue up to it tick by tick. A level-up runs Init again, which sets both
 * values at once.
 */
#include "kit/gameplay/experience/ExperienceWidget.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/gameplay/experience/ExperienceManager.h"

namespace VTGameplay {

void ExperienceWidget::Reflect(engine::TypeBuilder<ExperienceWidget>& t) {
    t.Field("m_levelText", &ExperienceWidget::m_levelText)
        .Field("m_nextLevelText", &ExperienceWidget::m_nextLevelText)
        .Field("m_progressImage", &ExperienceWidget::m_progressImage)
        .Field("m_suffix", &ExperienceWidget::m_suffix)
        .Field("m_prefix", &ExperienceWidget::m_prefix)
        .Field("m_valueInterpSpeed", &ExperienceWidget::m_valueInterpSpeed)
        .Field("m_valueDelay", &ExperienceWidget::m_valueDelay)
        .Field("m_stepValue", &ExperienceWidget::m_stepValue);
}

void ExperienceWidget::Awake() {
    ExperienceManager::XPChanged.Subscribe({this, &ExperienceWidget::OnXPChanged});
    ExperienceManager::LevelUp.Subscribe({this, &ExperienceWidget::OnLevelUp});
    Init();
    StartCoroutine(Fill());
}

void ExperienceWidget::OnDestroy() {
    // The events are static and outlive the widget, so entries left in them would still point at
    // this object after it is gone.
    ExperienceManager::XPChanged.Unsubscribe({this, &ExperienceWidget::OnXPChanged});
    ExperienceManager::LevelUp.Unsubscribe({this, &ExperienceWidget::OnLevelUp});
}

void ExperienceWidget::Init() {
    ExperienceManager* manager = ExperienceManager::Instance();
    if (!manager) return;
    // Levels count from 0 in the manager: level 0 is shown as 1, with 2 as the next.
    const int level = manager->Level();
    if (engine::Text* text = m_levelText.Get())
        text->SetText(m_prefix + " " + std::to_string(level + 1) + " " + m_suffix);
    if (engine::Text* text = m_nextLevelText.Get())
        text->SetText(m_prefix + " " + std::to_string(level + 2) + " " + m_suffix);
    SetValue(manager->CurrentXPNormalized(), false);
}

void ExperienceWidget::SetValue(float value, bool animate) {
    if (!animate) {
        m_followValue = m_value = value;
        ApplyFill();
        return;
    }
    // An unchanged target leaves the easing in progress alone; going on would make the fill jump
    // to its end.
    if (engine::Mathf::Approximately(value, m_value)) return;
    // The shown value first jumps to the old target, so each new easing covers just the latest
    // gain.
    m_followValue = m_value;
    m_value = value;
    ApplyFill();
}

void ExperienceWidget::ApplyFill() {
    if (engine::Image* image = m_progressImage.Get()) image->SetFillAmount(m_followValue);
}

engine::Coroutine ExperienceWidget::Fill() {
    for (;;) {
        const float diff = m_value - m_followValue;
        // A falling target gives a negative diff, which is below the step, so the fill drops at
        // once and eases only upwards. With the defaults, going from 0 to 0.4 adds 0.1, then
        // 0.075, and slows until the minimum step of 0.02 takes over.
        if (engine::Mathf::Approximately(m_followValue, m_value) || diff < m_stepValue) {
            m_followValue = m_value;
        } else {
            // A speed below 1 would overshoot; treat it as one step per tick.
            const float step = std::max(diff / static_cast<float>(std::max(1, m_valueInterpSpeed)), m_stepValue);
            m_followValue += step;
        }
        ApplyFill();
        co_await engine::WaitForSeconds(m_valueDelay);
    }
}

} // namespace VTGameplay
