// Coins in the real game against crashes and quits: a payment, a purchase or a collected
// reward is on storage the moment it happens, the level-complete screen pays its coins when
// the app is paused or quits on it, once, and what it showed when the process died is paid at
// the next start.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreAccess.h"
#include "core/ServiceHub.h"
#include "core/utils/TimeUtils.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "game/economy/OfflineEarningsScreen.h"
#include "game/economy/UpgradeManager.h"
#include "game/session/GameManager.h"
#include "game/flow/LevelStars.h"
#include "game/flow/Track.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/vehicles/PaintButton.h"
#include "game/ui/StartScreen.h"
#include "game/vehicles/TruckDecal.h"
#include "game/vehicles/TruckPaint.h"
#include "engine/render/MeshRenderer.h"
#include "kit/gameplay/input/TouchArea.h"
#include "savedata/PlayerPrefsExtension.h"
#include "savedata/SavedKeys.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"
#include "tests/game/train/TrainTestAccess.h"
#include "tests/game/ui/ScreensFixture.h"
#include "tests/support/Process.h"
#include "tests/support/game/VehicleTestAccess.h"

namespace {

namespace fs = std::filesystem;
using Status = LevelCompleteScreen::LevelCompleteStatus;
constexpr int64_t MINUTE = 60000;

volatile sig_atomic_t s_terminated = 0;
void OnTerminate(int) { s_terminated = 1; }

/// The level's vehicle (truck or train) half a unit short of the finish at speed 30, so the next
/// steps cross it.
void PutVehicleJustShortOfTheFinish() {
    GameManager* gm = GameManager::Instance();
    const float finish = Track::Instance()->FinishPos();
    if (TruckController* truck = gm->GetTruckController()) {
        VehicleTestAccess::SetMotion(*truck, finish - 0.5f, 30.0f);
    } else if (Train* train = gm->GetTrain()) {
        for (int n = 0; TrainCar* car = train->GetCar(n); ++n)
            car->SetPosition(finish - 0.5f - static_cast<float>(n) * (train->CarSize + train->CarGap));
        TrainTestAccess::SetSpeed(*train, 30.0f);
    }
}

class SavedCoinsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        VTCore::Utils::TimeUtils::SetClockForTests([this] { return m_now; });
        UseEconomy(100, 0.5f);
    }
    void TearDown() override {
        // A case may end paused; the next test's audio must not start paused.
        if (engine::Application::isPaused()) engine::Runtime::Get().SetApplicationPaused(false);
        engine::PlayerPrefs::Close();
        VTCore::Utils::TimeUtils::SetClockForTests({});
        ScreensTest::TearDown();
    }
    /// The game started over the store in the data folder, as a new process would start it.
    void LaunchOnDisk() {
        ASSERT_TRUE(engine::PlayerPrefs::Open(m_data.path()));
        Launch();
    }
    LevelCompleteScreen* OpenLevelComplete(bool bonus) {
        PlaceTruckAt(1.0f);
        Gm()->SetGotTimeBonus(bonus);
        auto* screen =
            dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(GameScreenManager::LEVEL_COMPLETE));
        if (screen) screen->Config(Status::LEVEL_COMPLETE);
        return screen;
    }
    static int64_t Money() { return VTGameplay::SimpleBank::Instance()->Money(); }
    static OfflineEarningsScreen* Popup() { return engine::FindObjectOfType<OfflineEarningsScreen>(); }

    /// Runs `act` in a child process over the store on disk and sends it `sig` the moment `act`
    /// returns: SIGKILL ends it there (no pause, no quit); SIGTERM is answered as the app
    /// answers it, by its quit (a pause, the quit notices, the store saved and closed). `act`
    /// writes what it expects to find into `note`, or exits with a code of 4 or more.
    void KilledRightAfter(const std::function<void(std::ofstream& note)>& act, int sig = SIGKILL) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Debug::SetStderrEnabled(false);
            signal(SIGTERM, OnTerminate);
            if (!engine::PlayerPrefs::Open(m_data.path())) _exit(2);
            Launch();
            {
                std::ofstream note(m_data / "expected");
                act(note);
            }
            raise(sig);
            if (!s_terminated) _exit(3);
            engine::Runtime::Get().SetApplicationPaused(true);
            engine::Runtime::Get().Quit();
            engine::PlayerPrefs::Close();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (sig == SIGKILL)
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    /// Starts the drive of the level in play and brings its vehicle (truck or train) over the
    /// finish line; false when it does not get there.
    bool DriveOverTheFinish() {
        VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN);
        if (!RunUntil([&] { return TopScreenAs<GameScreen>() != nullptr; }, 2.0f)) return false;
        Step();
        PutVehicleJustShortOfTheFinish();
        return RunUntil([&] { return Gm()->TruckHasFinished(); }, 1.0f);
    }
    /// The money on storage, as another process reads it.
    int64_t StoredMoney() {
        auto dump = haul::test::RunHaul({"--dump-prefs", "--data-dir", m_data.path()});
        auto prefs = nlohmann::json::parse(dump.output, nullptr, false);
        if (!prefs.is_object()) return -1;
        auto money = prefs["BUCKET_GAMEPLAYSUBMODULE"]["table"]["simple_bank_money"];
        return money.is_string() ? std::stoll(money.get<std::string>()) : -1;
    }
    int64_t Expected(int index) {
        std::ifstream in(m_data / "expected");
        int64_t value = -1;
        for (int i = 0; i <= index; ++i)
            if (!(in >> value)) return -1;
        return value;
    }

    haul::test::TempDir m_data;
    int64_t m_now = 1'750'000'000'000;
};

TEST_F(SavedCoinsTest, AKillRightAfterAPaymentAPurchaseOrACollectKeepsThem) {
    struct Case {
        const char* name;
        std::function<void(std::ofstream&)> act; // notes money, FUEL level
    };
    const Case cases[] = {
        {"level payment",
         [this](std::ofstream& note) {
             LevelCompleteScreen* s = OpenLevelComplete(false);
             if (!s) _exit(4);
             s->CompleteSequence();
             s->OnContinuePressed();
             note << Money() << ' ' << 1;
         }},
        {"pause on the level-complete screen",
         [this](std::ofstream& note) {
             if (!OpenLevelComplete(false)) _exit(4);
             engine::Runtime::Get().SetApplicationPaused(true);
             note << Money() << ' ' << 1;
         }},
        {"the level-complete screen left open",
         [this](std::ofstream& note) {
             LevelCompleteScreen* s = OpenLevelComplete(false);
             if (!s) _exit(4);
             note << Money() + s->FinalAmount() << ' ' << 1;
         }},
        {"the level-complete screen left open after the bonus doubling",
         [this](std::ofstream& note) {
             LevelCompleteScreen* s = OpenLevelComplete(true);
             if (!s) _exit(4);
             Simulate(1.7f);
             note << Money() + s->MoneyEarnt() << ' ' << 1;
         }},
        {"the level-complete screen of a level driven to its end, just opened",
         [this](std::ofstream& note) {
             // Held all the way, as a player drives it, so the load rides along.
             VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN);
             Hold(true);
             if (!RunUntil([&] { return Gm()->TruckHasFinished(); }, 90.0f)) _exit(5);
             Hold(false);
             if (!RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 10.0f)) _exit(6);
             LevelCompleteScreen* s = TopScreenAs<LevelCompleteScreen>();
             if (s->StarsEarned() < 1) _exit(7);
             note << Money() + s->FinalAmount() << ' ' << 1 << ' ' << s->StarsEarned();
         }},
        {"purchase",
         [](std::ofstream& note) {
             VTGameplay::SimpleBank::Instance()->AddMoney(1000);
             VTCore::ServiceHub::Instance().Core()->SaveBucketData();
             UpgradeManager::Instance()->Upgrade(UpgradeManager::FUEL);
             note << Money() << ' ' << UpgradeManager::Instance()->GetLevel(UpgradeManager::FUEL);
         }},
        {"collected reward",
         [this](std::ofstream& note) {
             // Away for an hour since the last pause.
             VTCore::ServiceHub::Instance().Core()->SetLong("stats_session_finished_time_stamp", m_now - 60 * MINUTE);
             UpgradeManager::Instance()->WhileYouWereAwayPopupCheck();
             OfflineEarningsScreen* popup = Popup();
             if (!popup || popup->Amount() <= 0) _exit(5);
             popup->OnCollectPressed();
             note << Money() << ' ' << 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        for (const auto& entry : fs::directory_iterator(m_data.path())) fs::remove_all(entry.path());
        SetUp();
        KilledRightAfter([&](std::ofstream& note) { c.act(note); });
        ASSERT_GT(Expected(0), 0) << "the child paid something";

        LaunchOnDisk();
        EXPECT_EQ(Money(), Expected(0));
        EXPECT_EQ(UpgradeManager::Instance()->GetLevel(UpgradeManager::FUEL), Expected(1));
        EXPECT_EQ(Popup(), nullptr) << "a collected reward is not offered again";
        EXPECT_EQ(LevelStars::Best(LevelStars::BestKey(false, 0)), std::max<int64_t>(0, Expected(2)))
            << "the first level's stars";
    }
}

// Once the vehicle is over the finish line the level number has moved on: from then on a
// kill, a quit or a disk that fills before the level-complete screen has paid must still end,
// after a restart, with the level's coins in the bank, once.
TEST_F(SavedCoinsTest, AStopBetweenTheFinishLineAndTheScreenStillPaysTheLevelOnce) {
    struct Case {
        const char* name;
        bool train;
        int sig;
        float after;   // seconds of play after the finish
        bool diskFull; // no more room from the finish on; the screen opens and is continued
    };
    std::vector<Case> cases;
    for (bool train : {false, true}) {
        for (int sig : {SIGKILL, SIGTERM})
            for (float after : {0.0f, 1.0f, 2.0f})
                cases.push_back({train ? "train" : "truck", train, sig, after, false});
        cases.push_back({train ? "train, disk full" : "truck, disk full", train, SIGKILL, 0.0f, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", signal " << c.sig << ", " << c.after << " s after the finish");
        TearDown();
        for (const auto& entry : fs::directory_iterator(m_data.path())) fs::remove_all(entry.path());
        if (c.train) {
            // A saved game whose next level is a train level.
            ASSERT_TRUE(engine::PlayerPrefs::Open(m_data.path()));
            engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 4);
            engine::PlayerPrefs::SetInt(GameManager::TRAIN_DUE_KEY, 1);
            engine::PlayerPrefs::Close();
        }
        SetUp();
        KilledRightAfter(
            [&](std::ofstream& note) {
                if (Gm()->IsPlayingTrainLevel() != c.train) _exit(4);
                if (!DriveOverTheFinish()) _exit(5);
                // What the screen's sequence ends on: a quick delivery's doubling twice over.
                const int64_t earned = Gm()->GotTimeBonus() ? 400 : 100;
                note << Money() + earned << ' '
                     << engine::PlayerPrefs::GetInt(c.train ? GameManager::TRAIN_LEVEL_KEY : GameManager::LEVEL_KEY)
                     << ' ' << Gm()->LevelStarsEarned() << std::flush;
                if (c.diskFull) {
                    signal(SIGXFSZ, SIG_IGN);
                    rlimit none{0, 0};
                    setrlimit(RLIMIT_FSIZE, &none);
                    if (!RunUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 5.0f)) _exit(6);
                    TopScreenAs<LevelCompleteScreen>()->CompleteSequence();
                    TopScreenAs<LevelCompleteScreen>()->OnContinuePressed();
                    if (Money() != Expected(0)) _exit(7);
                    if (engine::PlayerPrefs::NotSavingReason().empty()) _exit(9); // the disk was not full
                } else {
                    Simulate(c.after);
                    if (TopScreenAs<LevelCompleteScreen>()) _exit(8); // not between the finish and the screen
                    // The stars are what the delivery decided, or, before it completes, what the
                    // cargo aboard at the finish would earn.
                    std::ofstream(m_data / "expected", std::ios::app) << ' ' << Gm()->LevelStarsEarned() << std::flush;
                }
            },
            c.sig);
        ASSERT_GE(Expected(0), 100) << "the child finished the level";

        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "first start after the stop" : "second start");
            if (start > 0) {
                TearDown();
                SetUp();
            }
            LaunchOnDisk();
            EXPECT_EQ(Money(), Expected(0));
            EXPECT_EQ(engine::PlayerPrefs::GetInt(c.train ? GameManager::TRAIN_LEVEL_KEY : GameManager::LEVEL_KEY),
                      Expected(1))
                << "the level stays won";
            EXPECT_FALSE(engine::PlayerPrefs::HasKey(VTCore::SaveData::SavedKeys::LEVEL_COINS_DUE));
            // Kept from the finish line on, made final by the delivery, never counted twice.
            EXPECT_EQ(LevelStars::Best(LevelStars::BestKey(c.train, 0)), c.diskFull ? Expected(2) : Expected(3));
            EXPECT_FALSE(engine::PlayerPrefs::HasKey(VTCore::SaveData::SavedKeys::LEVEL_STARS_DUE));
        }
    }
}

TEST_F(SavedCoinsTest, PausingOrQuittingOnTheLevelCompleteScreenPaysItsCoinsOnce) {
    struct Case {
        const char* name;
        bool bonus;
        std::function<void(LevelCompleteScreen*)> leave;
        int64_t money; // after continuing
    };
    const auto pause = [](bool paused) { engine::Runtime::Get().SetApplicationPaused(paused); };
    const Case cases[] = {
        {"pause, resume, continue", false,
         [&](LevelCompleteScreen* s) {
             pause(true);
             EXPECT_EQ(Money(), 100) << "paid at the pause";
             EXPECT_EQ(s->EarningsText(), "$100") << "and shown whole";
             pause(false);
             s->OnContinuePressed();
         },
         100},
        {"pause in the bonus wait, continue after the doubling", true,
         [&](LevelCompleteScreen* s) {
             pause(true);
             EXPECT_EQ(Money(), 400) << "the pause completes the doubling it pays";
             EXPECT_EQ(s->EarningsText(), "$400");
             pause(false);
             Simulate(1.7f);
             s->OnContinuePressed();
         },
         400},
        {"pause twice, then quit", false,
         [&](LevelCompleteScreen* s) {
             pause(true);
             pause(false);
             pause(true);
             // The screen's own quit moment (a whole-runtime quit would mark every single
             // instance as gone for the tests that follow).
             s->OnApplicationQuit();
         },
         100},
        {"continue, then pause", false,
         [&](LevelCompleteScreen* s) {
             s->OnContinuePressed();
             s->OnContinuePressed();
             pause(true);
         },
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        for (const auto& entry : fs::directory_iterator(m_data.path())) fs::remove_all(entry.path());
        SetUp();
        LaunchOnDisk();
        LevelCompleteScreen* s = OpenLevelComplete(c.bonus);
        ASSERT_NE(s, nullptr);
        Step();
        c.leave(s);
        EXPECT_EQ(Money(), c.money);
        EXPECT_EQ(StoredMoney(), c.money) << "what the player holds is on storage";
    }
}

} // namespace

// ---------------------------------------------------------------- kill campaign

namespace {

/// What the player holds once every coin owed is paid: money plus the coins due, levels won
/// (truck and train), upgrade levels bought.
struct Holding {
    int64_t money = 0;
    int won = 0;
    int upgrades = 0;
    bool operator==(const Holding& o) const { return money == o.money && won == o.won && upgrades == o.upgrades; }
    std::string Text() const {
        return std::to_string(money) + " " + std::to_string(won) + " " + std::to_string(upgrades);
    }
};

const UpgradeManager::UpgradeType BOUGHT[] = {UpgradeManager::FUEL, UpgradeManager::POWER,
                                              UpgradeManager::OFFLINE_EARNINGS};

/// One child's account of its run: "at" the holding after each change (durable: the store
/// reported no trouble), "may" the holdings the step under way can lead to, and what it did.
struct Ledger {
    struct At {
        Holding h;
        bool durable = false;
        std::vector<Holding> may; // the candidates announced after it
        std::string doing;
    };
    std::vector<At> ats;
    bool ready = false;
    std::string lastDoing = "start";

    static Ledger Parse(const std::string& text) {
        Ledger l;
        std::istringstream in(text);
        std::string word;
        std::string doing;
        while (in >> word) {
            Holding h;
            if (word == "at" || word == "may") in >> h.money >> h.won >> h.upgrades;
            if (word == "at") {
                int durable = 0;
                in >> durable;
                l.ats.push_back({h, durable != 0, {}, doing});
                doing.clear();
            } else if (word == "may" && !l.ats.empty()) {
                l.ats.back().may.push_back(h);
            } else if (word == "doing") {
                in >> doing;
                l.lastDoing = doing;
            } else if (word == "ready") {
                l.ready = true;
            }
        }
        return l;
    }
    /// The holdings a store may hold after the child stopped: the last durable one or any
    /// later one, or one the last step could have led to.
    std::vector<Holding> Allowed() const {
        std::vector<Holding> allowed;
        size_t from = 0;
        for (size_t i = 0; i < ats.size(); ++i)
            if (ats[i].durable) from = i;
        for (size_t i = from; i < ats.size(); ++i) {
            allowed.push_back(ats[i].h);
            if (i + 1 == ats.size()) allowed.insert(allowed.end(), ats[i].may.begin(), ats[i].may.end());
        }
        return allowed;
    }
};

} // namespace

class KillCampaignTest : public SavedCoinsTest {
protected:
    Holding Now() {
        const char* dueKey = VTCore::SaveData::SavedKeys::LEVEL_COINS_DUE;
        const int64_t due =
            engine::PlayerPrefs::HasKey(dueKey) ? VTGameplay::PlayerPrefsExtension::GetLong(dueKey, 0) : 0;
        Holding h;
        h.money = Money() + due;
        h.won = engine::PlayerPrefs::GetInt(GameManager::LEVEL_KEY) +
                engine::PlayerPrefs::GetInt(GameManager::TRAIN_LEVEL_KEY);
        for (auto type : BOUGHT) h.upgrades += UpgradeManager::Instance()->GetLevel(type);
        return h;
    }
    void Say(const std::string& line) {
        const std::string text = line + "\n";
        if (write(m_ledgerFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(20);
    }
    /// Tells the parent the holding when it changed.
    void Report() {
        const Holding h = Now();
        if (m_reported && h == m_last) return;
        const bool finished = m_reported && h.won > m_last.won;
        m_reported = true;
        m_last = h;
        Say("at " + h.Text() + " " + (engine::PlayerPrefs::NotSavingReason().empty() ? "1" : "0"));
        if (finished) Moment("finish-line");
    }
    /// Just after a finish line, a payment, a purchase or a reward: stops here when this is the
    /// moment to stop at.
    void Moment(const std::string& kind) {
        Say("doing " + kind);
        if (m_playing && kind == m_stopKind && ++m_kindSeen == m_stopAfter) raise(m_stopSignal);
    }
    void May(const Holding& h) { Say("may " + h.Text()); }
    /// The app's answer to SIGTERM: at the end of the frame, a pause, the quit, the store closed.
    void QuitIfTerminated() {
        if (!s_terminated) return;
        engine::Runtime::Get().SetApplicationPaused(true);
        engine::Runtime::Get().Quit();
        engine::PlayerPrefs::Close();
        _exit(0);
    }
    void Frame() {
        Step();
        Report();
        QuitIfTerminated();
    }
    template <class Pred>
    bool FramesUntil(Pred done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    void WinALevel(std::mt19937& rng) {
        if (Popup()) Collect(); // it holds the game until it is answered
        Say("doing drive");
        VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN);
        if (!FramesUntil([&] { return TopScreenAs<GameScreen>() != nullptr; }, 3.0f)) _exit(21);
        Frame();
        PutVehicleJustShortOfTheFinish();
        const Holding before = Now();
        // The finish pays the level's coin value, doubled twice over for a quick delivery (what
        // the screen's sequence ends on).
        for (int64_t earned : {100, 400}) May({before.money + earned, before.won + 1, before.upgrades});
        if (!FramesUntil([&] { return Gm()->TruckHasFinished(); }, 1.0f)) _exit(22);
        Say("doing gap");
        if (!FramesUntil([&] { return TopScreenAs<LevelCompleteScreen>() != nullptr; }, 6.0f)) _exit(23);
        Say("doing screen");
        LevelCompleteScreen* screen = TopScreenAs<LevelCompleteScreen>();
        // The bonus doubling adds the amount shown once more.
        May({Now().money + screen->MoneyEarnt(), Now().won, Now().upgrades});
        const int wait = std::uniform_int_distribution<int>(0, 90)(rng);
        for (int i = 0; i < wait; ++i) Frame();
        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
            engine::Runtime::Get().SetApplicationPaused(true);
            Report();
            Moment("payment");
            engine::Runtime::Get().SetApplicationPaused(false);
            Report();
        }
        Say("doing continue");
        // A tap while the earnings still count completes them; the next one continues.
        if (!screen->SequenceComplete()) screen->OnContinuePressed();
        screen->OnContinuePressed();
        Report();
        Moment("payment");
        Say("doing restart");
        if (!FramesUntil([&] { return TopScreenAs<StartScreen>() != nullptr; }, 3.0f)) _exit(24);
        Frame();
    }
    void Buy(std::mt19937& rng) {
        Say("doing purchase");
        const int n = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int i = 0; i < n; ++i) {
            UpgradeManager* upgrades = UpgradeManager::Instance();
            auto type = BOUGHT[std::uniform_int_distribution<int>(0, 2)(rng)];
            for (auto other : BOUGHT)
                if (!upgrades->CanAfford(type)) type = other;
            if (!upgrades->CanAfford(type)) continue;
            const Holding before = Now();
            May({before.money - upgrades->GetCost(type), before.won, before.upgrades + 1});
            upgrades->Upgrade(type);
            Report();
            Moment("purchase");
        }
        Frame();
    }
    /// Collects the while-away reward on show, or one for an hour away from the start screen.
    void Collect() {
        if (!Popup()) {
            if (!TopScreenAs<StartScreen>()) return;
            m_now += 61 * MINUTE;
            VTCore::ServiceHub::Instance().Core()->SetLong("stats_session_finished_time_stamp", m_now - 60 * MINUTE);
            UpgradeManager::Instance()->WhileYouWereAwayPopupCheck();
        }
        Say("doing reward");
        OfflineEarningsScreen* popup = Popup();
        if (!popup) return;
        const Holding before = Now();
        May({before.money + popup->Amount(), before.won, before.upgrades});
        popup->OnCollectPressed();
        Report();
        Moment("reward");
        FramesUntil([&] { return Popup() == nullptr; }, 2.0f);
    }

    /// The game over the folder's store until it is stopped: levels won, upgrades bought,
    /// rewards collected, in an order drawn from `seed`.
    [[noreturn]] void Play(unsigned seed, int fd, bool nearlyFull) {
        m_ledgerFd = fd;
        engine::Debug::SetStderrEnabled(false);
        signal(SIGTERM, OnTerminate);
        m_now += static_cast<int64_t>(seed) * 600 * MINUTE; // later runs start later
        if (!engine::PlayerPrefs::Open(m_data.path()) && !nearlyFull) _exit(25);
        Launch();
        Frame();
        m_reported = false;
        Report(); // the start, once an earlier run's coins are paid
        if (engine::PlayerPrefs::HasKey(VTCore::SaveData::SavedKeys::LEVEL_COINS_DUE)) _exit(26);
        Say("ready");
        m_playing = true;
        if (nearlyFull) {
            // Room for a few more saves, then none.
            std::error_code ec;
            uintmax_t biggest = 0;
            for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal"})
                biggest = std::max<uintmax_t>(biggest, fs::file_size(m_data / name, ec) * !ec);
            signal(SIGXFSZ, SIG_IGN);
            const rlim_t limit = biggest + std::uniform_int_distribution<rlim_t>(0, 40000)(m_rng);
            rlimit small{limit, limit};
            setrlimit(RLIMIT_FSIZE, &small);
        }
        std::mt19937 rng(seed);
        for (int actions = 0;; ++actions) {
            if (!m_stopKind.empty() && actions == 200) {
                Say("doing gave-up");
                raise(m_stopSignal);
            }
            switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
            case 0:
            case 1:
            case 2: WinALevel(rng); break;
            case 3:
            case 4: Buy(rng); break;
            case 5: Collect(); break;
            default: Frame(); break;
            }
        }
    }

    int m_ledgerFd = -1;
    bool m_reported = false;
    Holding m_last;
    std::string m_stopKind; // none: stopped by the parent at a random moment
    int m_stopAfter = 0;
    int m_kindSeen = 0;
    bool m_playing = false;
    int m_stopSignal = SIGKILL;
    std::mt19937 m_rng{7u};
    std::vector<Holding> m_allowed;
};

// The player's coins against kills and quits at any moment of play (a level's end, a purchase,
// a collected reward, a nearly full disk): after every restart the store holds one of the
// holdings the game had had since its last durable one, or one the step under way led to.
// So money never falls but by a purchase, nothing is paid twice and nothing earned is lost.
// HAUL_KILL_ROUNDS sets the number of rounds (scripts/kill-campaign.sh runs a long campaign).
TEST_F(KillCampaignTest, KillsAndQuitsAtAnyMomentNeverLoseOrDoubleCoins) {
    const char* roundsText = std::getenv("HAUL_KILL_ROUNDS");
    const int rounds = roundsText ? std::atoi(roundsText) : 6;
    std::mt19937 rng(20270104u);
    std::map<std::string, int> figures;
    Holding held; // what the last start found
    bool first = true;
    for (int round = 0; round <= rounds; ++round) {
        const bool last = round == rounds;
        const int sig = std::uniform_int_distribution<int>(0, 1)(rng) ? SIGKILL : SIGTERM;
        const bool nearlyFull = !last && std::uniform_int_distribution<int>(0, 4)(rng) == 0;
        // Half the rounds stop right after a chosen moment of the play, half at a random moment.
        const char* const moments[] = {"finish-line", "payment", "purchase", "reward"};
        const bool atAChange = std::uniform_int_distribution<int>(0, 1)(rng) == 0;
        m_stopKind = atAChange ? moments[std::uniform_int_distribution<int>(0, 3)(rng)] : "";
        m_stopAfter = std::uniform_int_distribution<int>(1, 3)(rng);
        m_stopSignal = sig;
        const int delayMs = std::uniform_int_distribution<int>(0, 1500)(rng);
        SCOPED_TRACE(testing::Message() << "round " << round << ", signal " << sig
                                        << (nearlyFull ? ", nearly full disk" : "")
                                        << (atAChange ? ", after " + m_stopKind + " " + std::to_string(m_stopAfter)
                                                      : ", after " + std::to_string(delayMs) + " ms"));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            Play(static_cast<unsigned>(round + 1), pipeFds[1], nearlyFull);
        }
        close(pipeFds[1]);
        std::string text;
        char buf[4096];
        auto readSome = [&] {
            ssize_t n = read(pipeFds[0], buf, sizeof buf);
            if (n > 0) text.append(buf, static_cast<size_t>(n));
            return n > 0;
        };
        while (text.find("ready\n") == std::string::npos && readSome()) {}
        if (!atAChange || last) {
            if (!last) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            kill(child, last ? SIGKILL : sig);
        }
        while (readSome()) {}
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the child failed with code " << WEXITSTATUS(status) << ":\n"
            << text;
        const Ledger ledger = Ledger::Parse(text);
        ASSERT_TRUE(ledger.ready) << text;
        ASSERT_FALSE(ledger.ats.empty());
        const Holding start = ledger.ats.front().h;
        EXPECT_GE(start.money, 0);
        if (!first) {
            bool found = false;
            for (const Holding& h : m_allowed) found = found || h == start;
            std::string allowed;
            for (const Holding& h : m_allowed) allowed += " [" + h.Text() + "]";
            EXPECT_TRUE(found) << "the store holds [" << start.Text() << "], the game had" << allowed;
            if (start.money < held.money) {
                EXPECT_GT(start.upgrades, held.upgrades) << "money fell without a purchase";
            }
        }
        // Within the run every change is one the game announced: a level won with its coins
        // owed, a bonus doubling, a purchase at its price, a reward collected.
        for (size_t i = 1; i < ledger.ats.size(); ++i) {
            const Ledger::At& a = ledger.ats[i - 1];
            const Holding& b = ledger.ats[i].h;
            bool announced = b == a.h;
            for (const Holding& h : a.may) announced = announced || h == b;
            EXPECT_TRUE(announced) << "from [" << a.h.Text() << "] to [" << b.Text() << "] in " << ledger.ats[i].doing;
        }
        first = false;
        held = start;
        m_allowed = ledger.Allowed();
        if (last) break;
        // Figures: what was played, and where the stop landed.
        ++figures[sig == SIGKILL ? "SIGKILL" : "SIGTERM"];
        if (nearlyFull) ++figures["nearly full disk"];
        ++figures["stopped during " + ledger.lastDoing + (atAChange ? " (right after it)" : " (at a random moment)")];
        for (size_t i = 1; i < ledger.ats.size(); ++i) {
            const Holding& a = ledger.ats[i - 1].h;
            const Holding& b = ledger.ats[i].h;
            if (b.won > a.won) ++figures["levels won"];
            if (b.upgrades > a.upgrades) ++figures["upgrades bought"];
            if (b.money > a.money && b.won == a.won) ++figures["rewards and bonus doublings"];
        }
        if (HasFailure()) break;
    }
    std::string summary = "kill campaign: " + std::to_string(rounds) + " rounds";
    for (const auto& [name, n] : figures) summary += "; " + name + " " + std::to_string(n);
    std::printf("%s; final holding %s\n", summary.c_str(), held.Text().c_str());
    RecordProperty("figures", summary);
}

TEST_F(SavedCoinsTest, AChosenPaintAndDecalSurviveAQuitAndAKillRightAfterChoosingOrOnTheLevelCompleteScreen) {
    struct Case {
        const char* name;
        int sig;
        bool levelComplete; // stopped right after the level-complete screen opened
    };
    const Case cases[] = {
        {"quit right after choosing", SIGTERM, false},
        {"killed right after choosing", SIGKILL, false},
        {"killed right after the level-complete screen opened", SIGKILL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        for (const auto& entry : fs::directory_iterator(m_data.path())) fs::remove_all(entry.path());
        SetUp();
        KilledRightAfter(
            [&](std::ofstream& note) {
                // Enough stars for three colours and two decals.
                engine::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, 9);
                for (int level = 0; level < 9; ++level)
                    engine::PlayerPrefs::SetInt(LevelStars::BestKey(false, level), 3);
                auto* button = engine::FindObjectOfType<PaintButton>();
                if (!button) _exit(4);
                // Through the three colours bare, with the first decal and on to the second.
                for (int press = 0; press < 8; ++press) button->OnPress();
                if (c.levelComplete && !OpenLevelComplete(false)) _exit(5);
                note << engine::PlayerPrefs::GetInt(VTCore::SaveData::SavedKeys::TRUCK_PAINT, 0) << ' '
                     << engine::PlayerPrefs::GetInt(VTCore::SaveData::SavedKeys::TRUCK_DECAL, TruckDecal::NONE);
            },
            c.sig);
        ASSERT_EQ(Expected(0), 2) << "the third colour was chosen";
        ASSERT_EQ(Expected(1), 1) << "and the second decal";

        LaunchOnDisk();
        Step();
        auto* paint = Gm()->GetTruckController()->GetComponentInParent<TruckPaint>();
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->Shown(), 2);
        const engine::Material* chosen = paint->Paints()[2].m_material;
        ASSERT_NE(chosen, nullptr);
        auto* wall = ScreensTestAccess::FindDeep(paint->gameObject(), "WallLeft")->GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(wall->sharedMaterial()->m_color, chosen->m_color) << "the body wears it";
        auto* cab = ScreensTestAccess::FindDeep(paint->gameObject(), "Cab")->GetComponent<engine::MeshRenderer>();
        EXPECT_NE(cab->sharedMaterial()->m_color, chosen->m_color) << "the cab keeps its power level's paint";
        EXPECT_EQ(paint->Decal().Shown(), 1);
        EXPECT_NE(paint->Decal().Worn(), nullptr) << "the container wears it";
    }
}
