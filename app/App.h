#pragma once
#include <cstdint>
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
    void QuitSequence();
    void OnRestartedGame();
    void OnMoneyValueChanged(int64_t money);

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
    // The bank's money as last announced, and what purchases took from it in this run.
    int64_t m_moneySeen = 0;
    bool m_moneyKnown = false;
    int64_t m_coinsSpent = 0;
};

/// Registers every component and data-asset type of every layer (one place, explicit calls).
void RegisterAllTypes();
