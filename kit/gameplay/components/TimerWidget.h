#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/BaseBehaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/BoundEvent.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
} // namespace engine

namespace VTGameplay {

/// A stopwatch or count-down in seconds, optionally shown in a UI text, with actions that fire
/// once each when the shown whole second reaches theirs (largest first, one per change of
/// second).
class TimerWidget : public VTCore::BaseBehaviour {
public:
    enum Format { MINUTES_SECONDS = 0, SECONDS = 1, SECONDS_PLUS_1 = 2 };

    struct TimeAction {
        int time = 0; // whole seconds
        engine::BoundEvent action;
        static void Reflect(engine::TypeBuilder<TimeAction>& t);
    };

    static void Reflect(engine::TypeBuilder<TimerWidget>& t);

    void Awake() override;
    void Update() override;

    void SetDisplay(engine::Text* text);
    bool IsRunning() const { return m_running; }
    float GetTime() const { return m_timer; }
    /// Counts up from 0.
    void StartTimer();
    void ResumeTimer() { m_running = true; }
    void PauseTimer() { m_running = false; }
    /// Back to the count-down's start, or to 0 when counting up.
    void Reset();
    /// Counts down from `seconds`; at 0 the timer stops and `callback` runs (it may restart it).
    void StartCountDown(float seconds, std::function<void()> callback = {});
    void AddTime(float seconds) { m_timer += seconds; }

    /// The whole second at which the latest action fired (any timer).
    static int ActionTime();

    void SetDisplayFormat(Format f) { m_displayFormat = f; }
    /// Adds an action (code-made timers; content sets the list). Keeps the largest-first order.
    void AddTimeAction(int time, std::function<void()> action);

    /// The display text for `timer` seconds.
    static std::string FormatTime(float timer, Format format);

private:
    void SortActions();
    void UpdateDisplay();
    void RunTimeActions();

    engine::Ref<engine::Text> m_display;
    Format m_displayFormat = MINUTES_SECONDS;
    std::vector<TimeAction> m_timeActions;
    float m_timer = 0.0f;
    bool m_running = false;
    bool m_countDown = false;
    float m_time = 0.0f;
    int m_lastSecond = -1;
    std::function<void()> m_countDownFinishedCallback;
    static int& LastActionTime();
};

} // namespace VTGameplay
