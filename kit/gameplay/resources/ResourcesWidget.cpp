/*
 * Keeps two numbers for one resource: the target m_value, which the manager's change event sets,
 * and m_followValue, the number on screen. SetValue either snaps both together or opens a gap
 * between them, and the coroutine that Awake starts closes that gap step by step. Each change of
 * the shown number is drawn by Refresh.
 */
#include "kit/gameplay/resources/ResourcesWidget.h"

#include <algorithm>

#include "core/utils/NumberFormat.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "kit/gameplay/resources/ResourcesManager.h"

namespace VTGameplay {

void ResourcesWidget::Reflect(engine::TypeBuilder<ResourcesWidget>& t) {
    t.Field("m_currentValue", &ResourcesWidget::m_currentValue)
        .Field("m_resource", &ResourcesWidget::m_resource)
        .Field("m_resourcePrefix", &ResourcesWidget::m_resourcePrefix)
        .Field("m_resourceSuffix", &ResourcesWidget::m_resourceSuffix)
        .Field("m_valueInterpSpeed", &ResourcesWidget::m_valueInterpSpeed)
        .Field("m_valueDelay", &ResourcesWidget::m_valueDelay);
}

void ResourcesWidget::Awake() {
    ResourcesManager::ResourceValueChanged.Subscribe({this, &ResourcesWidget::OnResourceValueChanged});
    Init();
    StartCoroutine(Count());
}

void ResourcesWidget::OnDestroy() {
    ResourcesManager::ResourceValueChanged.Unsubscribe({this, &ResourcesWidget::OnResourceValueChanged});
}

// By value: the handler takes the event's own argument types.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void ResourcesWidget::OnResourceValueChanged(std::string id, int64_t value) {
    // The event reports changes by resource id, so ids other than this widget's are ignored.
    if (id == m_resource) SetValue(value, true);
}

void ResourcesWidget::Init() {
    ResourcesManager* manager = ResourcesManager::Instance();
    // The first value appears at once, without counting; with no manager it is 0.
    SetValue(manager ? manager->GetResource(m_resource) : 0, false);
}

void ResourcesWidget::SetValue(int64_t value, bool animate) {
    if (!animate) {
        m_followValue = m_value = value;
        Refresh();
        return;
    }
    if (value == m_value) return;
    // A count still under way is cut short: the display jumps to the old target and counts on from
    // there. With 40 shown on the way to 100, a new value of 150 shows 100 first.
    m_followValue = m_value;
    m_value = value;
    Refresh();
}

void ResourcesWidget::Refresh() {
    if (engine::Text* text = m_currentValue.Get())
        text->SetText(m_resourcePrefix + VTCore::Utils::GroupThousands(m_followValue) + m_resourceSuffix);
}

engine::Coroutine ResourcesWidget::Count() {
    for (;;) {
        if (m_followValue != m_value) {
            // Wide arithmetic: values at opposite ends of the long range differ by more than a long.
            const __int128 diff = static_cast<__int128>(m_value) - m_followValue;
            // Each step covers a fraction of the remaining gap, so the count slows as it nears the
            // target: at speed 4 a gap of 100 moves by 25, then 75 moves by 18. The lower bound of
            // 1 keeps a zero or negative speed from dividing by zero or reversing the count.
            __int128 step = diff / std::max(1, m_valueInterpSpeed);
            // Integer division gives 0 once the gap is smaller than the speed; moving by one still
            // lets the count arrive exactly.
            if (step == 0) step = diff > 0 ? 1 : -1;
            m_followValue = static_cast<int64_t>(m_followValue + step);
            Refresh();
        }
        co_await engine::WaitForSeconds(m_valueDelay);
    }
}

} // namespace VTGameplay
