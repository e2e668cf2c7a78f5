/*
 * Counts seconds up or down, writes the time to a text and fires actions tied to whole seconds.
 * Update moves the timer first and runs the count-down callback at zero, then refreshes the
 * display and checks the actions, so a restart made in the callback already shows in the same
 * frame. The actions are kept sorted with the highest second first, and only the front one is
 * examined.
 */
#include "kit/gameplay/components/TimerWidget.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/RunContext.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"

namespace VTGameplay {

namespace {
// The second of the latest action fired in this run.
struct LastAction {
    int second = 0;
};
} // namespace

int TimerWidget::ActionTime() { return LastActionTime(); }
int& TimerWidget::LastActionTime() { return engine::RunContext::Current().Get<LastAction>().second; }

void TimerWidget::TimeAction::Reflect(engine::TypeBuilder<TimeAction>& t) {
    t.Field("time", &TimeAction::time).Field("action", &TimeAction::action);
}

void TimerWidget::Reflect(engine::TypeBuilder<TimerWidget>& t) {
    t.Field("m_display", &TimerWidget::m_display)
        .Field("m_displayFormat", &TimerWidget::m_displayFormat)
        .Field("m_timeActions", &TimerWidget::m_timeActions);
}

void TimerWidget::Awake() { SortActions(); }

void TimerWidget::SetDisplay(engine::Text* text) { m_display = text; }

void TimerWidget::SortActions() {
    // Entries with equal times keep their relative order.
    std::stable_sort(m_timeActions.begin(), m_timeActions.end(),
                     [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void TimerWidget::AddTimeAction(int time, std::function<void()> action) {
    TimeAction entry;
    entry.time = time;
    entry.action.AddListener(std::move(action));
    m_timeActions.push_back(std::move(entry));
    SortActions();
}

// Actions that have fired are gone from the list, so a restart does not run them again.
void TimerWidget::StartTimer() {
    m_timer = 0.0f;
    m_running = true;
    m_countDown = false;
}

void TimerWidget::StartCountDown(float seconds, std::function<void()> callback) {
    m_time = m_timer = seconds;
    m_running = true;
    m_countDown = true;
    m_countDownFinishedCallback = std::move(callback);
}

// Rewinds the value only: a finished count-down stays stopped, a running one goes on.
void TimerWidget::Reset() { m_timer = m_countDown ? m_time : 0.0f; }

void TimerWidget::Update() {
    if (m_running) {
        if (!m_countDown) {
            m_timer += engine::Time::deltaTime();
        } else {
            m_timer -= engine::Time::deltaTime();
            if (m_timer <= 0.0f) {
                m_timer = 0.0f;
                // Cleared before the callback, so a StartCountDown made inside it stays running.
                m_running = false;
                // A copy: the callback may start a new count-down with a new callback.
                std::function<void()> callback = m_countDownFinishedCallback;
                if (callback) callback();
            }
        }
    }
    UpdateDisplay();
    RunTimeActions();
}

// A timer of 75.9 gives "75", "76" or "01:15" by format.
std::string TimerWidget::FormatTime(float timer, Format format) {
    const int s = static_cast<int>(std::floor(timer));
    switch (format) {
    case SECONDS: return std::to_string(s);
    case SECONDS_PLUS_1: return std::to_string(s + 1);
    case MINUTES_SECONDS:
    default: return fmt::format("{:02d}:{:02d}", static_cast<int>(std::floor(timer / 60.0f)), s % 60);
    }
}

void TimerWidget::UpdateDisplay() {
    if (engine::Text* display = m_display.Get()) display->SetText(FormatTime(m_timer, m_displayFormat));
}

void TimerWidget::RunTimeActions() {
    if (m_timeActions.empty()) return;
    const int s = static_cast<int>(std::floor(m_timer));
    if (s == m_lastSecond) return;
    // Not a test for equality, so a long frame cannot skip an action: one at 5 still fires when a
    // count-down drops from 6.1 to 4.8.
    if (m_timeActions.front().time >= s) {
        // Stored first, so the action can read it through ActionTime; it is the timer's second,
        // not the entry's time.
        LastActionTime() = s;
        // Taken out before it runs, so an action that adds or clears actions is safe.
        TimeAction fired = std::move(m_timeActions.front());
        m_timeActions.erase(m_timeActions.begin());
        fired.action.Invoke();
    }
    m_lastSecond = s;
}

} // namespace VTGameplay
