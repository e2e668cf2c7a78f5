// Upgrade buttons: labels, the greyed-out overlay and the first-purchase prompt against the
// money, purchases on press with the medium haptic, and the shipped start screen's buttons
// pressed through the UI event system in the real game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreAccess.h"
#include "core/IHapticsManager.h"
#include "core/ServiceHub.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Display.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/UpgradeScriptable.h"
#include "game/flow/GameplayEvents.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/ui/UpgradeButton.h"
#include "savedata/ProjectSaveDataInterface.h"
#include "savedata/SaveDataManager.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/game/GameFixtureBase.h"
#include "tests/support/game/GameStatics.h"

using VTGameplay::SimpleBank;
using Haptic = VTCore::IHapticsManager::HapticType;

namespace {

/// Records the pulses asked of the haptics manager.
class FakeHaptics : public engine::Component, public VTCore::IHapticsManager {
public:
    void Initialise() override {}
    void Trigger(HapticType type) override { triggered.push_back(type); }
    void TriggerBurst(int, float, HapticType) override {}
    bool Supported() const override { return true; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    std::vector<HapticType> triggered;
};

FakeHaptics* InstallFakeHaptics() {
    engine::GameObject* go = engine::GameObject::Create("FakeHaptics");
    // The start screen tests install this before they load the Main scene. Without this call,
    // loading could remove the object and leave the hub with a dead pointer.
    engine::DontDestroyOnLoad(go);
    auto* haptics = go->AddComponent<FakeHaptics>();
    VTCore::ServiceHub::Instance().InitialiseHapticsServiceHub(haptics);
    return haptics;
}

// Builds the template text of one button. The ids start with the button's name, so four buttons
// fit in one template without their references mixing. ViewOf() relies on the child order Cost,
// Level, Grey, Prompt.
std::string ButtonDoc(const char* name, const char* type) {
    std::string n = name;
    auto child = [&](const std::string& part, bool text) {
        // The starting text "formation" is one that no refresh produces, so finding it later
        // proves that the label was left untouched.
        return R"({"name": ")" + part + R"(", "components": [)" +
               (text ? R"({"type": "Text", "id": ")" + n + part + R"(", "fields": {"m_text": "formation"}})" : "") +
               "]}";
    };
    return R"({"name": ")" + n + R"(", "components": [
        {"type": "UpgradeButton", "id": ")" +
           n + R"(Button", "fields": {"m_type": ")" + type + R"(",
            "m_cost": {"ref": ")" +
           n + R"(Cost"}, "m_level": {"ref": ")" + n + R"(Level"},
            "m_greyedOut": {"ref": ")" +
           n + R"(Grey"}, "m_intialUpgradePromptIcon": {"ref": ")" + n + R"(Prompt"}}}],
        "children": [)" +
           child("Cost", true) + "," + child("Level", true) + "," + R"({"name": "Grey", "id": ")" + n +
           R"(Grey"}, {"name": "Prompt", "id": ")" + n + R"(Prompt", "active": false}]})";
}

// Four buttons over a booted save store, with the data assets made in code: fuel costs 100,
// x1.5, +10 (100, 160, 245, ...), power 99 at level 1, offline 250 and 10 + 2.5 per level a minute.
class UpgradeButtons : public ::testing::Test {
protected:
    haul::test::HeadlessWorld world;
    std::shared_ptr<VTCore::SaveData::SaveDataManager> store;
    FuelUpgrade fuel;
    PowerUpgrade power;
    OfflineUpgrade offline;
    EconomySettings economy;
    UpgradeManager* upgrades = nullptr;
    FakeHaptics* haptics = nullptr;
    // Gathers the parts of one button for State(). The pointers belong to the template's objects
    // and are dead once `buttons` is destroyed.
    struct View {
        UpgradeButton* button;
        engine::Text* cost;
        engine::Text* level;
        engine::GameObject* grey;
        engine::GameObject* prompt;
    };
    View fuelView{}, powerView{}, offlineView{}, formationView{};
    engine::GameObject* buttons = nullptr;

    void SetUp() override {
        haul::test::ResetGameStatics();
        haul::test::PrepareGameContent(HAUL_ASSETS_DIR);
        engine::PlayerPrefs::Close();
        auto* go = engine::GameObject::Create("SaveData");
        store = std::make_shared<VTCore::SaveData::SaveDataManager>();
        store->Initialise(go->AddComponent<ProjectSaveDataInterface>());
        VTCore::ServiceHub::Instance().InitialiseCoreServiceHub(
            std::make_unique<VTCore::CoreAccess>(store, nullptr, nullptr, nullptr, nullptr, nullptr));
        haptics = InstallFakeHaptics();
        // The price is the starting value times the multiplier to the power of (level - 1), plus
        // the linear part times (level - 1), cut to a whole number. For fuel at level 3 that is
        // 100 x 2.25 + 20 = 245, at level 4 it is 337.5 + 30 = 367.5, so 367.
        fuel.cost = {100.0f, 1.5f, 10.0f};
        // The fraction shows that prices are cut and not rounded: 99.9 becomes 99, on the label
        // and in the purchase.
        power.cost = {99.9f, 1.0f, 0.0f};
        offline.cost = {250.0f, 1.5f, 30.0f};
        offline.StartOfflineEarningsPerMin = 10;
        offline.offlineEarningsMultiplier = 2.5f;
        // The manager keeps pointers to the fixture's own data objects, and they have to be set
        // before the buttons' first refresh asks for prices.
        upgrades = UpgradeManager::Instance();
        upgrades->m_fuelUpgrade = &fuel;
        upgrades->m_powerUpgrade = &power;
        upgrades->m_offlineUpgrade = &offline;
        upgrades->m_economySettings = &economy;
        SimpleBank::Instance();

        // The order of the buttons in this template is the order of the indices passed to ViewOf()
        // below.
        engine::AssetDatabase::SetInMemory("templates/test/UpgradeButtons",
                                           R"({"root": {"name": "Buttons", "children": [)" + ButtonDoc("fuel", "FUEL") +
                                               "," + ButtonDoc("power", "POWER") + "," +
                                               ButtonDoc("offline", "OFFLINE_EARNINGS") + "," +
                                               ButtonDoc("formation", "FORMATION") + "]}}");
        buttons = engine::Instantiate(engine::AssetDatabase::LoadTemplate("templates/test/UpgradeButtons"));
        ASSERT_NE(buttons, nullptr);
        fuelView = ViewOf(0);
        powerView = ViewOf(1);
        offlineView = ViewOf(2);
        formationView = ViewOf(3);
        world.Step(); // the buttons' first run refreshes them
    }
    void TearDown() override {
        // The objects are cleared while the upgrade data, which are members of this fixture, still
        // exist.
        engine::Runtime::Get().Clear();
        haul::test::ResetGameStatics();
        engine::AssetDatabase::Clear();
    }
    // Finds the parts by position, so a change to the child order in ButtonDoc() has to be made
    // here as well.
    View ViewOf(size_t index) {
        engine::GameObject* go = buttons->transform()->children()[index]->gameObject();
        auto part = [&](size_t i) { return go->transform()->children()[i]->gameObject(); };
        return {go->GetComponent<UpgradeButton>(), part(0)->GetComponent<engine::Text>(),
                part(1)->GetComponent<engine::Text>(), part(2), part(3)};
    }
    // Packs a button's state into one line, such as "open+prompt LEVEL 1 $99", so a single
    // comparison covers the overlay, the prompt and both labels.
    static std::string State(const View& v) {
        return std::string(v.grey->activeSelf() ? "grey" : "open") + (v.prompt->activeSelf() ? "+prompt" : "") + " " +
               v.level->text() + " " + v.cost->text();
    }
};

} // namespace

TEST_F(UpgradeButtons, StatesFollowTheMoneyWithoutAnyPress) {
    struct Case {
        int64_t money;
        const char *fuel, *power, *offline;
    };
    // The rows sit on the borders: a balance equal to the price is enough, one below is not. The
    // last row lowers the money again, so the overlay must return and the prompt must go.
    const Case cases[] = {
        {0, "grey LEVEL 1 $100", "grey LEVEL 1 $99", "grey $10 /m $250"},
        {99, "grey LEVEL 1 $100", "open+prompt LEVEL 1 $99", "grey $10 /m $250"},
        {100, "open+prompt LEVEL 1 $100", "open+prompt LEVEL 1 $99", "grey $10 /m $250"},
        {250, "open+prompt LEVEL 1 $100", "open+prompt LEVEL 1 $99", "open+prompt $10 /m $250"},
        {42, "grey LEVEL 1 $100", "grey LEVEL 1 $99", "grey $10 /m $250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        // No press and no frame follows, so the labels can be right only if the buttons react to
        // the money event itself.
        SimpleBank::Instance()->OverrideMoney(c.money);
        EXPECT_EQ(State(fuelView), c.fuel);
        EXPECT_EQ(State(powerView), c.power);
        EXPECT_EQ(State(offlineView), c.offline);
        // This type has no upgrade data behind it: the level text stays as the template set it and
        // the price reads zero.
        EXPECT_EQ(formationView.level->text(), "formation") << "the formation button keeps its label";
        EXPECT_EQ(formationView.cost->text(), "$0");
    }
}

TEST_F(UpgradeButtons, PressingBuysTheNextLevelWithAMediumHaptic) {
    SimpleBank::Instance()->OverrideMoney(1000);
    std::vector<std::string> seenOnUpgrade;
    struct Probe {
        std::vector<std::string>* seen;
        const View* view;
        void On(UpgradeManager::UpgradeType, int) { seen->push_back(State(*view)); }
    } probe{&seenOnUpgrade, &fuelView};
    GameplayEvents::UpgradePurchased.Subscribe({&probe, &Probe::On});

    // 1000 - 100 leaves 900. The next price is 100 x 1.5 + 10 = 160, which is still affordable, so
    // the overlay stays off.
    fuelView.button->OnButtonPress();
    EXPECT_EQ(SimpleBank::Instance()->Money(), 900);
    EXPECT_EQ(upgrades->GetLevel(UpgradeManager::FUEL), 2);
    EXPECT_EQ(State(fuelView), "open LEVEL 2 $160") << "no prompt once bought";
    EXPECT_EQ(haptics->triggered, std::vector<Haptic>{Haptic::MEDIUM});
    GameplayEvents::UpgradePurchased.Unsubscribe({&probe, &Probe::On});

    offlineView.button->OnButtonPress();
    // The rate at level 2 is 10 + trunc(2.5) = 12, and the next price is 250 x 1.5 + 30 = 405.
    EXPECT_EQ(State(offlineView), "open $12 /m $405");
    EXPECT_EQ(SimpleBank::Instance()->Money(), 650);
    // After two purchases 245 are left, which is less than the 367 that level 4 asks.
    for (int i = 0; i < 3; ++i) fuelView.button->OnButtonPress(); // 160 + 245 + 367 = 772 > 650: two go through
    EXPECT_EQ(upgrades->GetLevel(UpgradeManager::FUEL), 4);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 650 - 160 - 245);
    EXPECT_EQ(State(fuelView), "grey LEVEL 4 $367");
    // One from the first fuel press, one from the offline button and two from the loop.
    EXPECT_EQ(haptics->triggered.size(), 4u) << "the unaffordable third press gives no haptic";
    EXPECT_EQ(State(powerView), "open+prompt LEVEL 1 $99") << "other buttons refresh on the money change";
}

TEST_F(UpgradeButtons, AnUnaffordablePressChangesNothing) {
    // One short of the fuel price, so this is the closest a balance can come without being enough.
    SimpleBank::Instance()->OverrideMoney(99);
    int purchases = 0;
    struct Counter {
        int* n;
        void On(UpgradeManager::UpgradeType, int) { ++*n; }
    } counter{&purchases};
    GameplayEvents::UpgradePurchased.Subscribe({&counter, &Counter::On});
    fuelView.button->OnButtonPress();
    offlineView.button->OnButtonPress();
    // The event is static and the counter is a local, so the subscription must end inside this
    // test.
    GameplayEvents::UpgradePurchased.Unsubscribe({&counter, &Counter::On});
    EXPECT_EQ(purchases, 0);
    EXPECT_TRUE(haptics->triggered.empty());
    EXPECT_EQ(SimpleBank::Instance()->Money(), 99);
    EXPECT_EQ(upgrades->GetLevel(UpgradeManager::FUEL), 1);
}

TEST_F(UpgradeButtons, LevelsHaveNoCapAndPricesStopAtTheLongRange) {
    fuel.upgradeSettings.maxLevel = 3; // carried by the data, read by no code
    // Writes the saved level directly, which raises no event. The buttons show it after the next
    // money change or purchase.
    Vantor::SetInt("upgrade_level", 60, "FUEL");
    const int64_t price = upgrades->GetCost(UpgradeManager::FUEL);
    ASSERT_GT(price, 1'000'000'000'000);
    // The balance is exactly the price, about 2.45 x 10^12, so the purchase must go through and
    // leave zero.
    SimpleBank::Instance()->OverrideMoney(price);
    fuelView.button->OnButtonPress();
    EXPECT_EQ(upgrades->GetLevel(UpgradeManager::FUEL), 61);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 0);
    EXPECT_EQ(State(fuelView), "grey LEVEL 61 $" + std::to_string(upgrades->GetCost(UpgradeManager::FUEL)));

    // So far up that the float price passes what a long holds: out of reach of any bank.
    Vantor::SetInt("upgrade_level", 200, "FUEL");
    // One below the limited price. This also comes after the level was written, because the money
    // event is what makes the button show level 200.
    SimpleBank::Instance()->OverrideMoney(INT64_MAX - 1);
    EXPECT_EQ(upgrades->GetCost(UpgradeManager::FUEL), INT64_MAX);
    EXPECT_EQ(State(fuelView), "grey LEVEL 200 $9223372036854775807");
    fuelView.button->OnButtonPress();
    EXPECT_EQ(upgrades->GetLevel(UpgradeManager::FUEL), 200);
}

TEST_F(UpgradeButtons, ADestroyedButtonStopsListening) {
    // Counted relative to now, since other objects may listen to the same events. The four buttons
    // account for one listener each on both.
    const size_t moneyListeners = SimpleBank::MoneyValueChanged.Count();
    const size_t upgradeListeners = GameplayEvents::UpgradePurchased.Count();
    engine::Destroy(buttons);
    // The step lets the requested destruction take effect before the listeners are counted.
    world.Step();
    EXPECT_EQ(SimpleBank::MoneyValueChanged.Count(), moneyListeners - 4);
    EXPECT_EQ(GameplayEvents::UpgradePurchased.Count(), upgradeListeners - 4);
    // There is nothing to compare afterwards: a button still subscribed would be called here after
    // its destruction.
    SimpleBank::Instance()->AddMoney(500);
}

namespace {

// The shipped start screen in the real game, headless, pressed through the UI event system.
class StartScreenUpgrades : public haul::test::GameFixtureBase {
protected:
    std::unique_ptr<engine::EventSystem> m_events;
    FakeHaptics* m_haptics = nullptr;

    void SetUp() override {
        engine::Display::SetSize(540, 960);
        StartGameWorld();
        // Sets the fuel price in memory after the world has its content and before the scene is
        // loaded, so the sums below do not depend on the shipped fuel price.
        engine::AssetDatabase::SetInMemory("data/economy/FuelUpgrade", R"({"type": "FuelUpgrade", "fields": {
            "cost": {"startingValue": 100, "multiplier": 1.5, "linearInc": 10},
            "startingFuelCapacity": 900, "fuelIncreaseMulti": 100}})");
        engine::Physics::Install();
        m_events = std::make_unique<engine::EventSystem>();
        engine::Runtime::Get().AddSubsystem(m_events.get());
        // Must be in the hub before the scene loads, so that whatever asks for haptics while
        // starting up finds the fake.
        m_haptics = InstallFakeHaptics();
        ASSERT_NE(engine::SceneManager::LoadScene("Main"), nullptr);
        Step();
    }
    void TearDown() override {
        // The runtime's pointer is removed first, and the event system itself is kept until the
        // world has ended.
        engine::Runtime::Get().RemoveSubsystem(m_events.get());
        EndGameWorld();
        m_events.reset();
    }
    static StartScreen* Start() {
        return dynamic_cast<StartScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    }
    // There may be more buttons of the same type in the scene, so an inactive one is passed over
    // and null means that none is visible.
    static UpgradeButton* ButtonOf(UpgradeManager::UpgradeType type) {
        for (UpgradeButton* b : engine::FindObjectsOfType<UpgradeButton>())
            if (b->Type() == type && b->gameObject()->activeInHierarchy()) return b;
        return nullptr;
    }
    // The named part must be a direct child, but its text may lie deeper inside it. The fallback
    // string makes a missing part fail the comparison visibly.
    static std::string Label(UpgradeButton* b, const char* part) {
        for (engine::Transform* c : b->transform()->children())
            if (c->gameObject()->name() == std::string(part))
                if (auto* t = c->gameObject()->GetComponentInChildren<engine::Text>()) return t->text();
        return "<none>";
    }
    static bool Shown(UpgradeButton* b, const char* part) {
        for (engine::Transform* c : b->transform()->children())
            if (c->gameObject()->name() == std::string(part)) return c->gameObject()->activeSelf();
        return false;
    }
    // A press on the centre of the element, held for one frame and released in the next, so the
    // event system decides which element receives it.
    void Tap(engine::Component* on) {
        engine::Rect r = on->GetComponent<engine::RectTransform>()->GetScreenRect();
        engine::Input::SetPosition({r.x + r.width / 2.0f, r.y + r.height / 2.0f});
        engine::Input::SetHeld(engine::InputChannel::Scripted, true);
        Step();
        engine::Input::SetHeld(engine::InputChannel::Scripted, false);
        Step();
    }
    // Counts the medium pulses alone, so pulses of another kind from the running game do not
    // disturb the result.
    static int Mediums(const FakeHaptics* h) {
        int n = 0;
        for (auto t : h->triggered) n += t == Haptic::MEDIUM;
        return n;
    }
};

} // namespace

TEST_F(StartScreenUpgrades, TheStartScreenSellsEachUpgradeAndAPressBuysWithoutStartingTheDrive) {
    ASSERT_NE(Start(), nullptr);
    const UpgradeManager::UpgradeType types[] = {UpgradeManager::FUEL, UpgradeManager::POWER,
                                                 UpgradeManager::OFFLINE_EARNINGS};
    for (auto type : types) {
        SCOPED_TRACE(UpgradeManager::UpgradeTypeName(type));
        UpgradeButton* b = ButtonOf(type);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(Shown(b, "GreyedOut")) << "a fresh install cannot pay";
        EXPECT_FALSE(Shown(b, "Prompt"));
        // The expected price is asked of the manager, so the test holds for whatever prices the
        // power and offline data carry.
        EXPECT_EQ(Label(b, "Price"), "$" + std::to_string(UpgradeManager::Instance()->GetCost(type)));
    }
    UpgradeButton* fuel = ButtonOf(UpgradeManager::FUEL);
    EXPECT_EQ(Label(fuel, "Level"), "LEVEL 1");

    // The greyed-out button must still take the press: it buys nothing, and the final check shows
    // that the press did not start the drive either.
    Tap(fuel);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(UpgradeManager::FUEL), 1) << "a greyed-out press buys nothing";
    EXPECT_EQ(Mediums(m_haptics), 0);

    SimpleBank::Instance()->AddMoney(300);
    EXPECT_FALSE(Shown(fuel, "GreyedOut"));
    EXPECT_TRUE(Shown(fuel, "Prompt"));
    Tap(fuel);
    // 300 - 100 leaves 200, enough for the next price of 160. The prompt is gone because the level
    // has risen, not because the money is short.
    EXPECT_EQ(SimpleBank::Instance()->Money(), 200);
    EXPECT_EQ(Label(fuel, "Level"), "LEVEL 2");
    EXPECT_EQ(Label(fuel, "Price"), "$160");
    EXPECT_FALSE(Shown(fuel, "Prompt"));
    EXPECT_EQ(Mediums(m_haptics), 1);
    // The screen is looked up again, since a drive started by mistake could have replaced it and
    // the cast would then give null.
    ASSERT_NE(Start(), nullptr);
    EXPECT_FALSE(Start()->GameHasStarted()) << "the press went to the button, not the start area";
}

TEST_F(StartScreenUpgrades, LabelsFitTheirBoxesForLongValues) {
    // Prices of five digits and two-digit levels are hundreds of levels of play away.
    const std::pair<const char*, const char*> longest[] = {{"Price", "$99999"},
                                                           {"Level", "LEVEL 99"},
                                                           {"Caption", "OFFLINE"}};
    for (UpgradeButton* b : engine::FindObjectsOfType<UpgradeButton>()) {
        for (const auto& [part, value] : longest) {
            SCOPED_TRACE(b->gameObject()->name() + " " + part);
            for (engine::Transform* c : b->transform()->children()) {
                if (c->gameObject()->name() != part) continue;
                auto* text = c->gameObject()->GetComponentInChildren<engine::Text>();
                ASSERT_NE(text, nullptr);
                // The offline button shows a rate in its level label, so its longest text has a
                // different form from "LEVEL 99".
                text->SetText(b->Type() == UpgradeManager::OFFLINE_EARNINGS && std::string(part) == "Level" ? "$999 /m"
                                                                                                            : value);
                const engine::Rect r = text->rectTransform()->rect();
                // Compares the size the text asks for with the box it has, allowing one unit for
                // rounding. The new text is measured at once, without a frame in between.
                EXPECT_LE(text->preferredSize().x, r.width + 1.0f) << text->text();
                EXPECT_LE(text->preferredSize().y, r.height + 1.0f) << text->text();
            }
        }
    }
}
