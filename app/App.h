#pragma once
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "app/AppOptions.h"
#include "app/RunRecording.h"
#include "game/session/ContentCheck.h"
#include "engine/input/Input.h"

class AutoplayBot;
namespace engine {
class GameObject;
class AudioSystem;
class EventSystem;
} // namespace engine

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
    /// SIGTERM or SIGINT arrived: asks the application to quit (the quit sequence saves).
    void QuitOnSignal();
    bool BotIsStuck();
    /// The start-up content check, a slice after each frame; a fault ends the run.
    void StepContentCheck();
    /// What is left of it, at once; rethrows a fault found meanwhile.
    void FinishContentCheck();
    void QuitSequence();
    void OnRestartedGame();
    void OnGamePaused(bool paused) { m_gamePaused = paused; }
    /// Shows, over every screen, why progress is not being saved, for as long as it is not.
    void UpdateSaveNotice();
    void OnMoneyValueChanged(int64_t money);

    AppOptions m_opts;
    std::vector<FrameHook> m_frameHooks;
    int m_sceneListener = 0;
    bool m_quitDone = false;
    engine::ScriptedInput m_script;
    bool m_hasScript = false;
    std::unique_ptr<AutoplayBot> m_bot;
    std::unique_ptr<engine::EventSystem> m_eventSystem;
    std::unique_ptr<engine::AudioSystem> m_audioSystem; // null back end; a window run opens the device
    int m_restarts = 0;
    bool m_signalSeen = false;
    bool m_gamePaused = false; // a pop-up holds the level (the screen may dim meanwhile)
    std::unique_ptr<ContentCheck::Pending> m_contentCheck;
    std::exception_ptr m_contentFault;
    static constexpr std::chrono::milliseconds CONTENT_CHECK_SLICE{2};
    RunRecording m_recording;
    engine::GameObject* m_saveNotice = nullptr; // lives until the quit sequence clears the runtime
    bool m_saveNoticeFailed = false;
    // The bank's money as last announced, and what purchases took from it in this run.
    int64_t m_moneySeen = 0;
    bool m_moneyKnown = false;
    int64_t m_coinsSpent = 0;
    bool m_outputFailed = false; // an output (report, recording, trace, log, sound) was not written completely
    int m_botProgress = 0;
    double m_botProgressAt = 0.0;
    static constexpr double BOT_STALL_SECONDS = 600.0;
};

/// Registers every component and data-asset type of every layer (one place, explicit calls).
void RegisterAllTypes();
