// Coins in the real game against crashes and quits: a payment, a purchase or a collected
// reward is on storage the moment it happens, the level-complete screen pays its coins when
// the app is paused or quits on it, once, and what it showed when the process died is paid at
// the next start.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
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
#include "game/flow/GameManager.h"
#include "game/flow/LevelStars.h"
#include "game/flow/Track.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "kit/gameplay/input/TouchArea.h"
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
        const float finish = Track::Instance()->FinishPos();
        if (TruckController* truck = Gm()->GetTruckController()) {
            VehicleTestAccess::SetMotion(*truck, finish - 0.5f, 30.0f);
        } else if (Train* train = Gm()->GetTrain()) {
            for (int n = 0; TrainCar* car = train->GetCar(n); ++n)
                car->SetPosition(finish - 0.5f - static_cast<float>(n) * (train->CarSize + train->CarGap));
            TrainTestAccess::SetSpeed(*train, 30.0f);
        }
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
