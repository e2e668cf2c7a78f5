// Coins in the real game against crashes and quits: a payment, a purchase or a collected
// reward is on storage the moment it happens, the level-complete screen pays its coins when
// the app is paused or quits on it, once, and what it showed when the process died is paid at
// the next start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"
#include "tests/game/ui/ScreensFixture.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;
using Status = LevelCompleteScreen::LevelCompleteStatus;
constexpr int64_t MINUTE = 60000;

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

    /// Runs `act` in a child process over the store on disk and kills it (SIGKILL, no pause, no
    /// quit) the moment `act` returns. `act` writes what it expects to find into `note`.
    void KilledRightAfter(const std::function<void(std::ofstream& note)>& act) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Debug::SetStderrEnabled(false);
            if (!engine::PlayerPrefs::Open(m_data.path())) _exit(2);
            Launch();
            {
                std::ofstream note(m_data / "expected");
                act(note);
            }
            raise(SIGKILL);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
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
        for (int i = 0; i <= index; ++i) in >> value;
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
             note << Money() + s->MoneyEarnt() << ' ' << 1;
         }},
        {"the level-complete screen left open after the bonus doubling",
         [this](std::ofstream& note) {
             LevelCompleteScreen* s = OpenLevelComplete(true);
             if (!s) _exit(4);
             Simulate(1.2f);
             note << Money() + s->MoneyEarnt() << ' ' << 1;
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
             pause(false);
             s->OnContinuePressed();
         },
         100},
        {"pause in the bonus wait, continue after the doubling", true,
         [&](LevelCompleteScreen* s) {
             pause(true);
             EXPECT_EQ(Money(), 200);
             pause(false);
             Simulate(1.2f);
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
