// Offline earnings over a booted save store and the shipped pop-up template: the time away
// measured from the pause stamp on a clock the test sets, the whole minutes above the minimum
// and under the cap at the offline rate, the pop-up that pays once and the pause around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/AudioAccess.h"
#include "core/CoreAccess.h"
#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "core/UseStatsManager.h"
#include "core/utils/TimeUtils.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "game/economy/OfflineEarningsScreen.h"
#include "game/economy/TimeBank.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/UpgradeScriptable.h"
#include "game/flow/GameplayEvents.h"
#include "kit/audio/AudioSoundList.h"
#include "kit/ui/PopUpBase.h"
#include "savedata/ProjectSaveDataInterface.h"
#include "savedata/SaveDataManager.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/game/GameStatics.h"

using VTGameplay::SimpleBank;

namespace {

constexpr int64_t MINUTE = 60000;
constexpr int64_t HOUR = 60 * MINUTE;
constexpr const char* STAMP_KEY = "stats_session_finished_time_stamp";

// Keeps the values in the order the events raised them, so one vector comparison checks the count,
// the values and the sequence together.
struct Recorder {
    std::vector<bool> paused;
    std::vector<int64_t> money;
    void OnPaused(bool p) { paused.push_back(p); }
    void OnMoney(int64_t m) { money.push_back(m); }
};

/// Records what is played; its sound list's negative button clip is told apart by its volume.
class FakeAudio : public VTCore::IAudioManager {
public:
    // The clip is reduced to its volume when the call is recorded, so a test compares plain values
    // and needs no reference into the sound list.
    struct Played {
        float volume;
        int channel;
        uint64_t delay;
        bool force, looping;
        float pitch;
    };
    // The other clips of the list keep their default volume. A played volume of 0.25 therefore
    // points to the negative button clip.
    FakeAudio() { m_sounds.ButtonNegative.volume = 0.25f; }
    void Initialise(engine::Component*) override {}
    bool MusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}
    bool SFXEnabled() const override { return true; }
    void SetSFXEnabled(bool) override {}
    const VTAudio::AudioSoundList* AudioSoundList() const override { return &m_sounds; }
    void Play(const VTAudio::AudioClipReference& clip, int channel, uint64_t delay, bool force, bool looping,
              std::function<void()>, float pitch) override {
        played.push_back({clip.volume, channel, delay, force, looping, pitch});
    }
    void PlayOneShot(const VTAudio::AudioClipReference&, int, float, float) override {}
    void Stop(int) override {}
    std::vector<Played> played;

private:
    VTAudio::AudioSoundList m_sounds;
};

class OfflineEarnings : public ::testing::Test {
protected:
    // Declared first, so it exists before the other members and before SetUp() runs, and is
    // destroyed after them.
    haul::test::HeadlessWorld world;
    std::shared_ptr<VTCore::SaveData::SaveDataManager> store;
    std::shared_ptr<VTCore::UseStatsManager> stats;
    OfflineUpgrade offline;
    UpgradeManager* upgrades = nullptr;
    Recorder heard;
    // The clock callback reads this member at each call. A test moves time by changing it, and
    // time stands still otherwise.
    int64_t now = 1'750'000'000'000; // a June 2025 afternoon

    // The order matters: statics are reset before anything is created, the store is initialised
    // before the stats manager that uses it, and both are in the service hub before the upgrade
    // manager and the bank are asked for.
    void SetUp() override {
        haul::test::ResetGameStatics();
        VTCore::UI::PopUpBase::ResetForTests();
        haul::test::PrepareGameContent(HAUL_ASSETS_DIR);
        engine::PlayerPrefs::Close();
        VTCore::Utils::TimeUtils::SetClockForTests([this] { return now; });
        auto* go = engine::GameObject::Create("SaveData");
        store = std::make_shared<VTCore::SaveData::SaveDataManager>();
        store->Initialise(go->AddComponent<ProjectSaveDataInterface>());
        stats = std::make_shared<VTCore::UseStatsManager>(store);
        VTCore::ServiceHub::Instance().InitialiseCoreServiceHub(
            std::make_unique<VTCore::CoreAccess>(store, stats, nullptr, nullptr, nullptr, nullptr));
        // At level 1 the rate is the plain 10 per minute; the multiplier adds to it from level 2
        // on. With a two-hour cap the most a check can pay here is 120 x 10 = 1200.
        offline.StartOfflineEarningsPerMin = 10;
        offline.offlineEarningsMultiplier = 2.5f;
        offline.minTimeAway = 0;
        offline.maxTimeAway = 2 * HOUR;
        upgrades = UpgradeManager::Instance();
        // The manager gets a raw pointer to a fixture member, so a test can change the limits
        // afterwards and the next check sees the new values.
        upgrades->m_offlineUpgrade = &offline;
        GameplayEvents::Paused.Subscribe({&heard, &Recorder::OnPaused});
        SimpleBank::MoneyValueChanged.Subscribe({&heard, &Recorder::OnMoney});
        SimpleBank::Instance();
        // Whatever the creation of the bank may have reported is dropped, so the tests count just
        // the money changes they cause themselves.
        heard.money.clear();
    }
    void TearDown() override {
        // The events are static and outlive the fixture, while the subscriptions point at its
        // member `heard`. They have to go before the fixture is destroyed.
        GameplayEvents::Paused.Unsubscribe({&heard, &Recorder::OnPaused});
        SimpleBank::MoneyValueChanged.Unsubscribe({&heard, &Recorder::OnMoney});
        // The installed clock captured `this`, so it is replaced by an empty function while the
        // fixture still exists.
        VTCore::Utils::TimeUtils::SetClockForTests({});
        engine::Runtime::Get().Clear();
        VTCore::UI::PopUpBase::ResetForTests();
        haul::test::ResetGameStatics();
        engine::AssetDatabase::Clear();
    }

    /// The app goes to the background now and comes back `away` later.
    /// Returns the pop-up this return opened, or null.
    OfflineEarningsScreen* AwayFor(int64_t away) {
        // An earlier pop-up may still be open, as in the test with two of them. The list taken
        // here lets the loop below return the one that was not there before.
        auto before = engine::FindObjectsOfType<OfflineEarningsScreen>();
        // The two halves go to different objects: the stats manager writes the stamp on pausing,
        // and the upgrade manager reads it on resuming. The clock has to move between the two
        // calls, or the time away would be zero.
        stats->OnApplicationPause(true);
        now += away;
        upgrades->OnApplicationPause(false);
        for (auto* p : engine::FindObjectsOfType<OfflineEarningsScreen>())
            if (std::find(before.begin(), before.end(), p) == before.end()) return p;
        return nullptr;
    }
    // A pop-up playing its outro still exists as an object, so it is skipped. With several open
    // ones the result is the first the search returns, not necessarily the newest.
    static OfflineEarningsScreen* TopPopup() {
        auto all = engine::FindObjectsOfType<OfflineEarningsScreen>();
        for (auto* p : all)
            if (!p->IsClosing()) return p;
        return nullptr;
    }
    // The name alone would not do, because two open pop-ups both have an "Amount" text. The parent
    // chain ties the text to the given pop-up, and the placeholder makes a missing text fail with
    // a readable message.
    static std::string AmountText(OfflineEarningsScreen* popup) {
        auto* root = popup->gameObject();
        for (auto* t : engine::FindObjectsOfType<engine::Text>())
            if (t->gameObject()->name() == "Amount" && t->transform()->IsChildOf(root->transform())) return t->text();
        return "<no amount text>";
    }
    // Long enough for the outro to end and for the pop-up's object to be gone, which the tests
    // check right after this call.
    void FinishAnimations() { world.Simulate(0.6f); }
    // A null value means the key is absent, which is a different state from a stamp saved as zero.
    bool StampSaved() const { return store->GetValue(STAMP_KEY) != nullptr; }
};

} // namespace

TEST_F(OfflineEarnings, PaysWholeMinutesAboveTheMinimumAndUnderTheCap) {
    struct Case {
        const char* name;
        int64_t minTimeAway, maxTimeAway, away;
        int expected; // -1: no pop-up
        const char* shown;
    };
    // The minimum must be exceeded, not just reached, and then the whole time counts: 300001 ms is
    // 5 whole minutes, so 5 x 10 = 50. Seconds are cut off, so 10 min 59 s pays for 10. Three days
    // are cut to 120 minutes, giving 1200. When the capped time holds no whole minute, as with
    // 59999 ms, no pop-up opens.
    const Case cases[] = {
        {"30 s with no minimum", 0, 2 * HOUR, 30000, -1, ""},
        {"exactly the minimum", 5 * MINUTE, 2 * HOUR, 5 * MINUTE, -1, ""},
        {"a millisecond over the minimum", 5 * MINUTE, 2 * HOUR, 5 * MINUTE + 1, 50, "$50"},
        {"10 min 59 s", 0, 2 * HOUR, 10 * MINUTE + 59000, 100, "$100"},
        {"3 days under a 2 h cap", 0, 2 * HOUR, 72 * HOUR, 1200, "$1,200"},
        {"a cap under one minute", 0, 59999, 72 * HOUR, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offline.minTimeAway = c.minTimeAway;
        offline.maxTimeAway = c.maxTimeAway;
        heard.paused.clear();
        OfflineEarningsScreen* popup = AwayFor(c.away);
        if (c.expected < 0) {
            EXPECT_EQ(popup, nullptr);
            // No pop-up must also mean no pause event, since nothing would be there to end the
            // pause.
            EXPECT_TRUE(heard.paused.empty());
        } else {
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->Amount(), c.expected);
            EXPECT_EQ(AmountText(popup), c.shown);
            EXPECT_EQ(heard.paused, std::vector<bool>{true});
            // Closing instead of collecting leaves the balance alone, and waiting for the outro
            // lets the next case start with no pop-up open.
            popup->OnClosedPopUpPressed();
            FinishAnimations();
        }
        EXPECT_EQ(upgrades->GetTimeBank(), 0) << "the bank is emptied at every check";
        EXPECT_FALSE(StampSaved()) << "the stamp is deleted at every check";
    }
}

TEST_F(OfflineEarnings, TheRateComesFromTheOfflineUpgradeLevel) {
    Vantor::SetInt("upgrade_level", 3, "OFFLINE_EARNINGS"); // 10 + trunc(2.5 x 2) = 15 per minute
    OfflineEarningsScreen* popup = AwayFor(20 * MINUTE);
    ASSERT_NE(popup, nullptr);
    // 20 whole minutes at 15 each make 300, well under the two-hour cap.
    EXPECT_EQ(popup->Amount(), 300);
}

TEST_F(OfflineEarnings, SkewedClocksAndDamagedSavedTimesPayNoMoreThanTheCap) {
    // The cap pays 2 h x 10 = 1200; no case may pay more, and none may crash.
    struct Case {
        const char* name;
        const char* stamp;    // saved pause stamp (text), relative stamps below when null
        int64_t stampFromNow; // used when stamp is null: stamp = now + this
        const char* bank;     // saved time bank (text), or null for none
        int expected;         // -1: no pop-up
    };
    // A stamp ahead of the clock or one that is not a number gives no time away. The very old
    // stamps give a huge time that the cap cuts to 1200. An unreadable or negative bank counts as
    // nothing, so the 10 minutes still pay 100, and a full bank stays at its top value when the
    // minutes are added.
    const Case cases[] = {
        {"stamp in the future (clock went back)", nullptr, +3 * HOUR, nullptr, -1},
        {"stamp a millisecond ahead", nullptr, +1, nullptr, -1},
        {"stamp not a number", "yesterday", 0, nullptr, -1},
        {"stamp at the epoch's first millisecond", "1", 0, nullptr, 1200},
        {"stamp at the lowest long", "-9223372036854775808", 0, nullptr, 1200},
        {"bank not a number, 10 min away", nullptr, -10 * MINUTE, "lots", 100},
        {"bank negative, 10 min away", nullptr, -10 * MINUTE, "-999999999", 100},
        {"bank at the highest long, 10 min away", nullptr, -10 * MINUTE, "9223372036854775807", 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text setter can store what a long cannot express, such as "yesterday". The relative
        // stamps go through the long setter instead.
        if (c.stamp)
            store->SetStringInternal(STAMP_KEY, c.stamp);
        else
            store->SetLongInternal(STAMP_KEY, now + c.stampFromNow);
        // A case without a bank value starts from the zero that the previous case's check left
        // behind.
        if (c.bank) store->SetStringInternal(UpgradeManager::TIME_BANK_KEY, c.bank);
        // The check is called directly, because going through AwayFor() would write a new stamp
        // over the damaged one.
        upgrades->WhileYouWereAwayPopupCheck();
        OfflineEarningsScreen* popup = TopPopup();
        if (c.expected < 0) {
            EXPECT_EQ(popup, nullptr);
        } else {
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->Amount(), c.expected);
            popup->OnClosedPopUpPressed();
            FinishAnimations();
        }
        EXPECT_EQ(upgrades->GetTimeBank(), 0);
        EXPECT_FALSE(StampSaved());
    }
}

TEST_F(OfflineEarnings, AmountsHoldInsideTheThirtyTwoBitRange) {
    // The first product is 10^12, beyond 32 bits but not 64. The second, about 1.5 x 10^14 minutes
    // times INT_MAX, would overflow 64 bits as well. Both must end at INT_MAX.
    EXPECT_EQ(TimeBank::Amount(1'000'000, 1'000'000), INT_MAX);
    EXPECT_EQ(TimeBank::Amount(INT64_MAX / MINUTE, INT_MAX), INT_MAX);
    EXPECT_EQ(TimeBank::Amount(120, 10), 1200);
    // The true difference is INT64_MAX + 5 and the true sum below is INT64_MAX + 9. Both stop at
    // the top of the range instead of wrapping to a negative time.
    EXPECT_EQ(TimeBank::TimeAway(INT64_MAX, -5), INT64_MAX);
    EXPECT_EQ(TimeBank::Deposit(INT64_MAX - 1, 10), INT64_MAX);
    // A cap far beyond a 32-bit product: the pop-up shows the largest amount, not a wrapped one.
    offline.maxTimeAway = INT64_MAX;
    offline.StartOfflineEarningsPerMin = 1'000'000;
    // The stamp lies one millisecond after the epoch, so about 29 million whole minutes have
    // passed. At a million each that is roughly 2.9 x 10^13, far above INT_MAX.
    store->SetStringInternal(STAMP_KEY, "1");
    upgrades->WhileYouWereAwayPopupCheck();
    ASSERT_NE(TopPopup(), nullptr);
    EXPECT_EQ(TopPopup()->Amount(), INT_MAX);
    EXPECT_EQ(AmountText(TopPopup()), "$2,147,483,647");
}

TEST_F(OfflineEarnings, CollectingPaysOnceAndEndsThePause) {
    // A balance to start from shows that collecting adds to the money and does not replace it.
    SimpleBank::Instance()->AddMoney(40);
    heard.money.clear();
    OfflineEarningsScreen* popup = AwayFor(30 * MINUTE);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(upgrades->NumWhileAwayPopupsShowing(), 1);
    EXPECT_EQ(VTCore::UI::PopUpBase::NumPopupsActive(), 1);
    // The second press comes while the pop-up still exists, so the pop-up itself must refuse to
    // pay again; otherwise the balance would be 640.
    popup->OnCollectPressed();
    popup->OnCollectPressed(); // again while the outro plays
    EXPECT_EQ(heard.paused, std::vector<bool>{true}) << "the pause lasts until the pop-up has gone";
    FinishAnimations();
    EXPECT_EQ(SimpleBank::Instance()->Money(), 40 + 300);
    // The event carries the new balance, not the difference, hence 340 and not 300.
    EXPECT_EQ(heard.money, std::vector<int64_t>{340}) << "one money change";
    EXPECT_EQ(heard.paused, (std::vector<bool>{true, false}));
    EXPECT_EQ(TopPopup(), nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType<OfflineEarningsScreen>().empty()) << "the pop-up's object is destroyed";
    EXPECT_EQ(VTCore::UI::PopUpBase::NumPopupsActive(), 0);
    EXPECT_EQ(upgrades->NumWhileAwayPopupsShowing(), 0);

    upgrades->WhileYouWereAwayPopupCheck();
    EXPECT_EQ(TopPopup(), nullptr) << "a check with no pause since finds no stamp";
}

TEST_F(OfflineEarnings, ClosingAnyOtherWayForfeitsTheAmount) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing and so convert to a plain function pointer. The back
        // button case ignores its argument, because the press reaches the pop-up through the core
        // event.
        void (*close)(OfflineEarningsScreen*);
    };
    const Case cases[] = {
        {"close button", [](OfflineEarningsScreen* p) { p->OnClosedPopUpPressed(); }},
        {"system back button", [](OfflineEarningsScreen*) { VTCore::CoreEvents::SendBackButton(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.paused.clear();
        OfflineEarningsScreen* popup = AwayFor(30 * MINUTE);
        ASSERT_NE(popup, nullptr);
        c.close(popup);
        FinishAnimations();
        EXPECT_EQ(TopPopup(), nullptr);
        // Collecting would have paid 300. The balance also carries over to the second case, so a
        // payment in either one would show.
        EXPECT_EQ(SimpleBank::Instance()->Money(), 0);
        EXPECT_EQ(heard.paused, (std::vector<bool>{true, false}));
    }
}

TEST_F(OfflineEarnings, TwoPopUpsKeepThePauseUntilTheLastCloses) {
    OfflineEarningsScreen* first = AwayFor(30 * MINUTE);
    // The first check has emptied the bank and deleted its stamp, so the second pop-up covers just
    // its own 60 minutes and the first 30 are not counted twice.
    OfflineEarningsScreen* second = AwayFor(60 * MINUTE);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // Each opening reports a pause, but the end is reported once, when the number of pop-ups
    // showing falls to zero. Listeners must not expect the two to be paired.
    EXPECT_EQ(heard.paused, (std::vector<bool>{true, true}));
    VTCore::CoreEvents::SendBackButton();
    FinishAnimations();
    EXPECT_EQ(VTCore::UI::PopUpBase::NumPopupsActive(), 2) << "the back button closes only a lone pop-up";
    first->OnCollectPressed();
    FinishAnimations();
    EXPECT_EQ(heard.paused, (std::vector<bool>{true, true}));
    second->OnCollectPressed();
    FinishAnimations();
    EXPECT_EQ(heard.paused, (std::vector<bool>{true, true, false}));
    // Each pop-up holds its own amount: 30 x 10 and 60 x 10.
    EXPECT_EQ(SimpleBank::Instance()->Money(), 300 + 600);
}

TEST_F(OfflineEarnings, ClosingPlaysTheNegativeButtonSoundOnce) {
    auto audio = std::make_shared<FakeAudio>();
    // The hub shares ownership with this test, so the record can still be read after the pop-up
    // has gone.
    VTCore::ServiceHub::Instance().InitialiseAudioServiceHub(audio);
    OfflineEarningsScreen* popup = AwayFor(30 * MINUTE);
    ASSERT_NE(popup, nullptr);
    // The first press decides the outcome. The later close neither plays the sound again nor takes
    // back the collected 300.
    popup->OnCollectPressed();
    popup->OnClosedPopUpPressed(); // while the outro plays
    FinishAnimations();
    // This has to be an ASSERT: with an empty list the next line would read past the end.
    ASSERT_EQ(audio->played.size(), 1u);
    const FakeAudio::Played& p = audio->played[0];
    EXPECT_FLOAT_EQ(p.volume, 0.25f) << "the sound list's ButtonNegative";
    EXPECT_EQ(p.channel, 2);
    EXPECT_EQ(p.delay, 0u);
    EXPECT_TRUE(p.force);
    EXPECT_FALSE(p.looping);
    EXPECT_FLOAT_EQ(p.pitch, 1.0f);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 300);
}

TEST_F(OfflineEarnings, ABrokenPopUpTemplateLeavesTheGameUnpaused) {
    // The template names a component type that does not exist, so no pop-up can be built from it.
    engine::AssetDatabase::SetInMemory("Resources/Prefabs/Popups/WhileYouWereAway", R"({"root": {"name": "X",
        "components": [{"type": "NoSuchComponent"}]}})");
    EXPECT_EQ(AwayFor(30 * MINUTE), nullptr);
    // The pause is reported before the pop-up is built and is taken back when that fails. Without
    // the second event the game would stay frozen with nothing on screen to close.
    EXPECT_EQ(heard.paused, (std::vector<bool>{true, false}));
    EXPECT_EQ(upgrades->NumWhileAwayPopupsShowing(), 0);
    EXPECT_TRUE(world.LogContains("Prefabs/Popups/WhileYouWereAway")) << "the log names the template";
    // The time is used up even though nothing could be offered, so it does not come back at a
    // later check.
    EXPECT_EQ(upgrades->GetTimeBank(), 0);
}
