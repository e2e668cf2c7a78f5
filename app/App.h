#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "app/AppOptions.h"
#include "engine/input/Input.h"

class AutoplayBot;
namespace engine {
class AudioSystem;
class EventSystem;
}

/// The haul process: set-up, the frame loop (headless or windowed), and the quit sequence.
class App {
public:
    explicit App(AppOptions opts);
    ~App();
    /// Returns the process exit code. Throws engine::ContentError for malformed content.
    int Run();

    /// Called after every frame; returning false ends the run (the quit sequence still runs).
    using FrameHook = std::function<bool()>;
    void AddFrameHook(FrameHook hook) { m_frameHooks.push_back(std::move(hook)); }

private:
    void SetUp();
    int RunHeadless();
    void BeforeFrame();
    bool AfterFrame();
    bool LevelLimitReached() const;
    bool BotIsStuck();
    void QuitSequence();
    void OnRestartedGame();

    AppOptions m_opts;
    std::vector<FrameHook> m_frameHooks;
    int m_sceneListener = 0;
    bool m_quitDone = false;
    engine::ScriptedInput m_script;
    bool m_hasScript = false;
    std::unique_ptr<AutoplayBot> m_bot;
    std::unique_ptr<engine::EventSystem> m_eventSystem;
    std::unique_ptr<engine::AudioSystem> m_audioSystem;  // null back end; a window run opens the device
    int m_restarts = 0;
    bool m_outputFailed = false;  // the report could not be written
    int m_botProgress = 0;
    double m_botProgressAt = 0.0;
    static constexpr double BOT_STALL_SECONDS = 600.0;
    static constexpr int BOT_STUCK_EXIT_CODE = 4;
};

/// Registers every component and data-asset type of every layer (one place, explicit calls).
void RegisterAllTypes();
