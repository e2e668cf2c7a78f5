#include "app/App.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "app/Allocator.h"
#include "app/AutoplayBot.h"
#include "app/ExitCode.h"
#include "app/DumpPrefs.h"
#include "app/RunReport.h"
#include "app/WindowLoop.h"
#include "app/Trace.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/Text.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MemoryAudioSink.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Display.h"
#include "engine/platform/PersistentStorage.h"
#include "engine/platform/ScreenWake.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/assets/ContentError.h"
#include "game/session/ContentCheck.h"
#include "game/session/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/ui/GameScreenManager.h"
#include "game/vehicles/TruckController.h"
#include "savedata/SimpleBank.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"

static_assert(GameManager::NO_PLAYABLE_LEVEL_EXIT_CODE == ExitCode::NOTHING_PLAYED, "one meaning for each exit code");

namespace {
constexpr const char* SAVE_NOTICE_TEMPLATE = "templates/ui/SaveNotice";
volatile std::sig_atomic_t s_signal = 0;
extern "C" void OnTerminate(int sig) { s_signal = sig; }

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
} // namespace

App::App(AppOptions opts) : m_opts(std::move(opts)) {}

App::~App() {
    engine::Runtime::Get().SetInputHook(nullptr); // it points at this app's recording
    GameplayEvents::Paused.Unsubscribe({this, &App::OnGamePaused});
    if (m_sceneListener) engine::SceneManager::RemoveListener(m_sceneListener);
    GameplayEvents::SetTraceHook(nullptr);
    GameScreenManager::SetTraceHook(nullptr);
    Trace::Close();
}

void App::SetUp() {
    SettleAllocator();
    // An output that cannot even be opened ends the run before it starts, not after an hour.
    if (!m_opts.logFile.empty() && !engine::Debug::SetLogFile(m_opts.logFile))
        throw ExitError(ExitCode::OUTPUT_FAILED,
                        "cannot open the log file " + m_opts.logFile + ": " + std::strerror(errno));
    if (!m_opts.traceFile.empty() && !Trace::Open(m_opts.traceFile))
        throw ExitError(ExitCode::OUTPUT_FAILED,
                        "cannot open the trace file " + m_opts.traceFile + ": " + std::strerror(errno));
    InstallSignalHandlers();
    engine::Random::InitState(m_opts.seed);
    engine::Application::SetHeadless(m_opts.headless);
    engine::Application::SetPersistentDataPath(m_opts.dataDir);
    if (!engine::PlayerPrefs::Open(m_opts.dataDir))
        engine::Debug::LogError("Could not open the preferences store in " + m_opts.dataDir +
                                "; progress will not be saved");
    // A recording that cannot be written is an output; a replay's saved state that cannot be
    // restored is bad input.
    if (std::string error; !m_recording.Begin(m_opts, error))
        throw ExitError(m_recording.IsReplaying() ? ExitCode::BAD_INPUT : ExitCode::OUTPUT_FAILED, error);
    engine::Runtime::Get().SetInputHook([this](float dt) { return m_recording.FrameStart(dt); });
    RegisterAllTypes();
    engine::AssetDatabase::SetRoot(m_opts.assetsDir);
    engine::Physics::LoadProjectSettings(m_opts.assetsDir);
    engine::Physics::Install();
    engine::Display::SetSize(m_opts.width, m_opts.height);
    if (m_opts.safeArea.size() == 4)
        engine::Display::SetSafeAreaInsetsPixels(m_opts.safeArea[0], m_opts.safeArea[1], m_opts.safeArea[2],
                                                 m_opts.safeArea[3]);
    m_eventSystem = std::make_unique<engine::EventSystem>();
    engine::Runtime::Get().AddSubsystem(m_eventSystem.get());
    m_audioSystem = std::make_unique<engine::AudioSystem>();
    engine::Runtime::Get().AddSubsystem(m_audioSystem.get());
    if (m_opts.autoplay) m_bot = std::make_unique<AutoplayBot>();
    GameplayEvents::RestartedGame.Subscribe({this, &App::OnRestartedGame});
    VTGameplay::SimpleBank::MoneyValueChanged.Subscribe({this, &App::OnMoneyValueChanged});
    if (Trace::IsOpen()) {
        // Some events are sent every frame while a state holds (the train's tutorial clears its
        // prompts in each frame the screen is held): an event that repeats the one just before
        // in the next frame changed nothing, and the trace shows it once.
        GameplayEvents::SetTraceHook(
            [last = std::string(), lastFrame = -2](const char* name, const nlohmann::json& args) mutable {
                std::string key = name + args.dump();
                const int frame = engine::Time::frameCount();
                const bool repeat = key == last && frame <= lastFrame + 1;
                last = std::move(key);
                lastFrame = frame;
                if (!repeat) Trace::Write("event", name, {{"args", args}});
            });
        GameScreenManager::SetTraceHook([](const char* op, const std::string& screen) {
            Trace::Write("screen", op, {{"screen", screen}});
        });
    }
    if (Trace::IsOpen()) {
        // The truck's progress, for tools and window tests: every 30 frames and whenever the
        // pointer is pressed or released.
        AddFrameHook([held = false]() mutable {
            TruckController* truck =
                GameManager::HasInstance() ? GameManager::Instance()->GetTruckController() : nullptr;
            const bool now = engine::Input::pointerHeld();
            if (truck && (now != held || engine::Time::frameCount() % 30 == 0)) {
                auto round3 = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
                Trace::Write("truck", "progress",
                             {{"distance", round3(truck->DistanceAlongSpline())},
                              {"speed", round3(truck->Speed())},
                              {"held", now},
                              {"state", static_cast<int>(truck->State())}});
            }
            held = now;
            return true;
        });
    }
    AddFrameHook([this] {
        UpdateSaveNotice();
        return true;
    });
    // Holding to drive is no input to a phone's screen timeout: keep the screen on during a
    // level, unless a pop-up has paused it.
    GameplayEvents::Paused.Subscribe({this, &App::OnGamePaused});
    AddFrameHook([this] {
        engine::ScreenWake::SetKeepAwake(!m_gamePaused && GameManager::HasInstance() &&
                                         GameManager::Instance()->TruckIsDriving());
        return true;
    });
    m_sceneListener = engine::SceneManager::AddListener([](engine::Scene* s, bool loaded) {
        Trace::Write("scene", loaded ? "load" : "unload", {{"scene", s->name()}});
    });
}

int App::Run() {
    if (m_opts.dumpPrefs) return DumpPrefs(m_opts.dataDir);
    if (!m_opts.replayFile.empty()) {
        std::string error;
        if (!m_recording.LoadReplay(m_opts, error)) {
            std::fprintf(stderr, "haul: %s\n", error.c_str());
            return ExitCode::BAD_INPUT;
        }
    }
    if (!m_opts.inputFile.empty()) {
        std::string error;
        if (!m_script.LoadFile(m_opts.inputFile, error)) {
            std::fprintf(stderr, "haul: %s\n", error.c_str());
            return ExitCode::BAD_INPUT;
        }
        m_hasScript = true;
    }
    SetUp();
    const std::string first = m_opts.scene.empty() ? "Main" : m_opts.scene;
    if (!engine::SceneManager::CanLoadScene(first)) {
        std::fprintf(stderr, "haul: %s: no scene named '%s'\n", m_opts.assetsDir.c_str(), first.c_str());
        QuitSequence();
        return ExitCode::BAD_INPUT;
    }
    // The first scene is checked as it loads; every level of its list, the templates they name
    // and the screens are checked in slices between the first frames (and all that is left when
    // the run ends sooner), so broken content is a clear error at once, not a level that never
    // starts, and the first frame does not wait for it. Until the check is done everything built
    // is checked as well: nothing the game meets first escapes it.
    engine::Runtime::Get().SetCheckingContent(true);
    ContentCheck::Result content;
    bool refused = false;
    try {
        engine::SceneManager::LoadCheckedScene(first, engine::LoadSceneMode::Single, [&](engine::Scene& scene) {
            content = ContentCheck::Inspect(scene);
            refused = m_opts.autoplay && !content.hasGameManager;
            return !refused;
        });
    } catch (const engine::ContentError& e) {
        engine::Debug::LogError(std::string("Bad content: ") + e.what());
        QuitSequence();
        throw;
    } catch (...) {
        QuitSequence();
        throw;
    }
    if (refused) {
        std::fprintf(stderr,
                     "haul: --autoplay plays the level flow, and scene '%s' has no game manager (start from Main)\n",
                     first.c_str());
        QuitSequence();
        return ExitCode::BAD_INPUT;
    }
    m_contentCheck = std::make_unique<ContentCheck::Pending>(content);
    try {
        int code = WINDOW_UNAVAILABLE;
        if (WindowedRunPossible(m_opts)) {
            engine::Application::SetHeadless(false);
            code = RunWindowed(m_opts, WindowLoopHooks{[this] { return AfterFrame(); }, [this] { BeforeFrame(); },
                                                       [this] { QuitOnSignal(); }});
        }
        if (code == WINDOW_UNAVAILABLE && !m_opts.screenshotFile.empty()) {
            // Nothing is drawn without a window: say so rather than end without the picture.
            std::fprintf(stderr, "haul: --screenshot needs a window, and none could be opened\n");
            code = ExitCode::BAD_INPUT;
        } else if (code == WINDOW_UNAVAILABLE) {
            engine::Application::SetHeadless(true);
            code = RunHeadless();
        }
        FinishContentCheck();
        if (code == 0) code = engine::Application::exitCode();
        QuitSequence();
        if (code == ExitCode::DONE && m_outputFailed) code = ExitCode::OUTPUT_FAILED;
        return code;
    } catch (...) {
        // Malformed content found mid-run: still write what the player has earned.
        QuitSequence();
        throw;
    }
}

void App::OnRestartedGame() { ++m_restarts; }

void App::UpdateSaveNotice() {
    // The store's own trouble first; then a page whose browser storage cannot keep its files.
    const std::string& storeReason = engine::PlayerPrefs::NotSavingReason();
    const std::string& reason = storeReason.empty() ? engine::PersistentStorage::NotSavingReason() : storeReason;
    if (reason.empty()) {
        if (m_saveNotice) m_saveNotice->SetActive(false);
        return;
    }
    if (!m_saveNotice && !m_saveNoticeFailed) {
        try {
            m_saveNotice = engine::Instantiate(engine::AssetDatabase::LoadTemplate(SAVE_NOTICE_TEMPLATE));
        } catch (const engine::ContentError& e) {
            engine::Debug::LogError(std::string("The notice that progress is not saved cannot be shown: ") + e.what());
        }
        m_saveNoticeFailed = m_saveNotice == nullptr;
        if (m_saveNotice) engine::DontDestroyOnLoad(m_saveNotice);
    }
    if (!m_saveNotice) return;
    m_saveNotice->SetActive(true);
    if (auto* text = m_saveNotice->GetComponentInChildren<engine::Text>())
        text->SetText(reason + " Progress is not being saved.");
}

void App::OnMoneyValueChanged(int64_t money) {
    // Only purchases take money from the bank.
    if (m_moneyKnown && money < m_moneySeen) m_coinsSpent += m_moneySeen - money;
    m_moneyKnown = true;
    m_moneySeen = money;
}

void App::BeforeFrame() {
    // Presses due in the coming frame: its game time is now + the frame time.
    if (m_hasScript) m_script.Play(engine::Time::timeAsDouble() + m_opts.dt);
    if (m_bot) m_bot->BeforeFrame();
}

bool App::LevelLimitReached() const {
    if (m_opts.levels < 0 || !GameManager::HasInstance()) return false;
    // A level counts once its outcome is in and its screen has been answered (the coins paid).
    return GameManager::Instance()->OutcomeCount() >= m_opts.levels && m_restarts >= m_opts.levels;
}

void App::StepContentCheck() {
    // A slice a frame, more while the frame's share lasts; none before the first frame.
    if (!m_contentCheck || m_contentFault || engine::Time::frameCount() < 1) return;
    const auto start = std::chrono::steady_clock::now();
    try {
        do {
            m_contentCheck->Step();
        } while (!m_contentCheck->Done() && std::chrono::steady_clock::now() - start < CONTENT_CHECK_SLICE);
    } catch (const engine::ContentError& e) {
        engine::Debug::LogError(std::string("Bad content: ") + e.what());
        m_contentFault = std::current_exception();
        return;
    }
    if (m_contentCheck->Done()) engine::Runtime::Get().SetCheckingContent(false);
}

void App::FinishContentCheck() {
    if (m_contentFault) std::rethrow_exception(m_contentFault);
    if (!m_contentCheck) return;
    try {
        m_contentCheck->Finish();
    } catch (const engine::ContentError& e) {
        engine::Debug::LogError(std::string("Bad content: ") + e.what());
        throw;
    }
    engine::Runtime::Get().SetCheckingContent(false);
}

bool App::AfterFrame() {
    if (!m_moneyKnown && VTGameplay::SimpleBank::HasInstance()) {
        m_moneySeen = VTGameplay::SimpleBank::Instance()->Money();
        m_moneyKnown = true;
    }
    bool go = m_recording.BeforeFrame();
    for (auto& h : m_frameHooks) go = h() && go;
    QuitOnSignal();
    if (engine::Application::quitRequested()) go = false;
    if (LevelLimitReached()) go = false;
    if (m_bot && go && BotIsStuck()) {
        engine::Debug::LogError("AutoplayBot: no level outcome in " +
                                std::to_string(static_cast<int>(BOT_STALL_SECONDS)) +
                                " s of play; the bot cannot play this game: quitting");
        engine::Application::QuitWithFailure(ExitCode::NOTHING_PLAYED);
        go = false;
    }
    if (m_opts.frames >= 0 && engine::Time::frameCount() >= m_opts.frames) go = false;
    if (m_opts.seconds >= 0 && engine::Time::time() >= m_opts.seconds) go = false;
    // Last, so that what watches a frame sees it before the slice runs; a run that ends now
    // finishes the check on its way out.
    if (go) StepContentCheck();
    if (m_contentFault) go = false;
    return go;
}

void App::QuitOnSignal() {
    if (!s_signal || m_signalSeen) return;
    m_signalSeen = true;
    engine::Debug::Log(s_signal == SIGTERM ? "Terminated: quitting" : "Interrupted: quitting");
    engine::Application::Quit();
}

bool App::BotIsStuck() {
    // Progress is a level outcome or an answered end screen; anything else for this long of
    // game time (the slowest level takes about two minutes) means the bot can never go on.
    const int progress = (GameManager::HasInstance() ? GameManager::Instance()->OutcomeCount() : 0) + m_restarts;
    const double now = engine::Time::timeAsDouble();
    if (progress != m_botProgress) {
        m_botProgress = progress;
        m_botProgressAt = now;
    }
    return now - m_botProgressAt > BOT_STALL_SECONDS;
}

int App::RunHeadless() {
    engine::Runtime& rt = engine::Runtime::Get();
    engine::RenderSystem nullRenderer; // particles and bounds advance as in a window
    engine::ScopedSubsystem registered(&nullRenderer);
    engine::MemoryAudioSink* sink = nullptr;
    if (!m_opts.audioOut.empty() && m_audioSystem) {
        auto kept = std::make_unique<engine::MemoryAudioSink>();
        sink = kept.get();
        m_audioSystem->SetBackend(std::move(kept));
        engine::AudioEngine::Get().SetClipMetering(true);
    }
    for (;;) {
        if (!AfterFrame()) break;
        BeforeFrame();
        rt.Tick(m_opts.dt);
    }
    if (sink) {
        if (!sink->SaveWav(m_opts.audioOut)) {
            std::fprintf(stderr, "haul: cannot write the sound to %s\n", m_opts.audioOut.c_str());
            m_outputFailed = true;
        }
        for (const auto& [name, m] : engine::AudioEngine::Get().ClipMeters())
            engine::Debug::Log(fmt::format("Audio: {} peak {:.3f} rms {:.4f} over {:.2f} s", name, m.peak, m.Rms(),
                                           static_cast<double>(m.frames) / engine::AudioEngine::OUTPUT_RATE));
    }
    return 0;
}

void App::QuitSequence() {
    if (m_quitDone) return;
    m_quitDone = true;
    engine::Runtime& rt = engine::Runtime::Get();
    rt.SetCheckingContent(false);
    // The recording ends with the last frame; the quit's own pause is not part of it.
    rt.SetPauseObserver(nullptr);
    rt.SetInputHook(nullptr);
    // A phone pauses an app before it stops it, and the pause is what stamps the time the
    // offline earnings are measured from; quitting here goes through the same moment.
    rt.SetApplicationPaused(true);
    // OnApplicationQuit lets the boot component write the save store; then flush and tear down.
    rt.Quit();
    if (!m_opts.reportFile.empty() && !WriteRunReport(m_opts.reportFile, m_coinsSpent)) {
        std::fprintf(stderr, "haul: cannot write the report %s: %s\n", m_opts.reportFile.c_str(), std::strerror(errno));
        m_outputFailed = true;
    }
    GameplayEvents::RestartedGame.Unsubscribe({this, &App::OnRestartedGame});
    GameplayEvents::Paused.Unsubscribe({this, &App::OnGamePaused});
    VTGameplay::SimpleBank::MoneyValueChanged.Unsubscribe({this, &App::OnMoneyValueChanged});
    engine::PlayerPrefs::Save();
    rt.Clear();
    m_saveNotice = nullptr;
    engine::AssetDatabase::Clear();
    engine::PlayerPrefs::Close();
    if (m_eventSystem) rt.RemoveSubsystem(m_eventSystem.get());
    if (m_audioSystem) rt.RemoveSubsystem(m_audioSystem.get());
    m_audioSystem.reset();
    engine::AudioEngine::Get().Reset();
    engine::Physics::Uninstall();
    // The run's context goes, and with it everything the run left behind (single instances,
    // event lists, hooks, input); the tests start each game the same way.
    rt.NewContext();
    if (std::string error; !m_recording.Finish(error)) {
        std::fprintf(stderr, "haul: %s\n", error.c_str());
        m_outputFailed = true;
    }
    // The trace and the log take their last lines above; a full disk shows as a failed write.
    if (const std::string& why = Trace::WriteError(); !why.empty()) {
        std::fprintf(stderr, "haul: cannot write the trace %s: %s\n", m_opts.traceFile.c_str(), why.c_str());
        m_outputFailed = true;
    }
    if (const std::string& why = engine::Debug::LogFileError(); !why.empty()) {
        std::fprintf(stderr, "haul: cannot write the log %s: %s\n", m_opts.logFile.c_str(), why.c_str());
        m_outputFailed = true;
    }
}
