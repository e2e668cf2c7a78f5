/*
 * Checks that resource balances are kept as decimal text in PlayerPrefs, that a purchase above the
 * balance is refused, and that a widget follows its own id in steps. Changes go through the static
 * manager, whose event feeds Changes; the widget test loads a small scene and drives it frame by
 * frame. Manager, event and recorded changes are static, so the fixture resets them before each
 * test. Saved values are put into PlayerPrefs before the manager first touches their id.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "kit/gameplay/resources/ResourcesManager.h"
#include "kit/gameplay/resources/ResourcesWidget.h"
#include "tests/kit/gameplay/KitTestSupport.h"

using VTGameplay::ResourcesManager;
using VTGameplay::ResourcesWidget;

namespace {

struct Changes {
    static inline std::vector<std::pair<std::string, int64_t>> s_seen;
    static void On(std::string id, int64_t v) { s_seen.emplace_back(std::move(id), v); }
};

class ResourcesTest : public kit_test::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        ResourcesManager::ResetForTests();
        ResourcesManager::ResourceValueChanged.Clear();
        Changes::s_seen.clear();
        // The subscription comes last, since clearing the event would drop it again.
        ResourcesManager::ResourceValueChanged.Subscribe(&Changes::On);
    }
    void TearDown() override {
        KitFixture::TearDown();
        ResourcesManager::ResetForTests();
        ResourcesManager::ResourceValueChanged.Clear();
    }
    ResourcesManager* Manager() { return ResourcesManager::Instance(); }

    // The widget and the Text it writes to sit on the same object, which m_currentValue names by
    // the id gems. The delay of 0.03125 is 1/32 and so exact in binary floating point.
    engine::GameObject* LoadGems() {
        return LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"id": "gems", "name": "Gems", "components": [{"type": "Text"}, {"type": "ResourcesWidget", "id": "w", "fields": {
              "m_currentValue": {"ref": "gems"}, "m_resource": "gems", "m_resourcePrefix": "x",
              "m_resourceSuffix": " gems", "m_valueDelay": 0.03125}}]}]}]})",
                         "Gems");
    }
};

} // namespace

TEST_F(ResourcesTest, StoredAsDecimalTextAndSpendingBeyondTheBalanceChangesNothing) {
    engine::PlayerPrefs::SetString("Resource_gold", "1250");
    Manager()->RegisterResource("gold");
    EXPECT_EQ(Manager()->GetResource("gold"), 1250);
    // Registration alone announces the value it read, so one event with 1250 is there before
    // anything has been added.
    ASSERT_EQ(Changes::s_seen.size(), 1u);
    EXPECT_EQ(Changes::s_seen[0], std::make_pair(std::string("gold"), int64_t{1250}));

    Manager()->Add("gold", 50);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Resource_gold"), "1300");
    EXPECT_TRUE(Manager()->CanAfford("gold", 1300));
    EXPECT_FALSE(Manager()->CanAfford("gold", 1301));

    Changes::s_seen.clear();
    EXPECT_FALSE(Manager()->Purchase("gold", 1301));
    EXPECT_EQ(Manager()->GetResource("gold"), 1300);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Resource_gold"), "1300");
    EXPECT_TRUE(Changes::s_seen.empty());
    EXPECT_TRUE(Manager()->Purchase("gold", 1300));
    EXPECT_EQ(Manager()->GetResource("gold"), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Resource_gold"), "0");

    Manager()->OverrideValue("gold", 7);
    EXPECT_EQ(Manager()->GetResource("gold"), 7);
    Manager()->RegisterResource("gold"); // again: nothing new
    EXPECT_EQ(Changes::s_seen.back().second, 7);
    EXPECT_EQ(Manager()->GetResource("gold"), 7);
}

TEST_F(ResourcesTest, UnregisteredIdsStartFromTheirSavedValueAndSumsSaturate) {
    engine::PlayerPrefs::SetString("Resource_keys", "40");
    Manager()->Add("keys", 2); // not registered first: the saved 40 is not lost
    EXPECT_EQ(engine::PlayerPrefs::GetString("Resource_keys"), "42");
    engine::PlayerPrefs::SetString("Resource_bad", "abc"); // damaged text reads as 0
    EXPECT_EQ(Manager()->GetResource("bad"), 0);
    Changes::s_seen.clear();
    Manager()->RegisterResource("keys"); // read before, registered now: announced once
    Manager()->RegisterResource("keys");
    ASSERT_EQ(Changes::s_seen.size(), 1u);
    EXPECT_EQ(Changes::s_seen[0].second, 42);

    const int64_t max = std::numeric_limits<int64_t>::max();
    // From max - 1 there is room for 1 more; adding 5 would overflow int64_t, so the sum stops at
    // max instead of wrapping.
    Manager()->OverrideValue("big", max - 1);
    Manager()->Add("big", 5);
    EXPECT_EQ(Manager()->GetResource("big"), max);
}

TEST_F(ResourcesTest, WidgetCountsUpAndDownInSteps) {
    engine::GameObject* gems = LoadGems();
    ASSERT_NE(gems, nullptr);
    auto* widget = gems->GetComponent<ResourcesWidget>();
    auto* text = gems->GetComponent<engine::Text>();
    EXPECT_EQ(text->text(), "x0 gems");

    Manager()->Add("gems", 10);
    std::vector<int64_t> shown;
    // Each frame adds one entry, and the limit of 20 ends the loop if the widget stalls. With 10
    // to go it moves by 2, with 8 left by 2 again, and from 6 left by 1, giving 2, 4, 5 and so on
    // to 10.
    for (int i = 0; i < 20 && widget->ShownValue() != 10; ++i) {
        m_world->Step();
        shown.push_back(widget->ShownValue());
    }
    EXPECT_EQ(shown, (std::vector<int64_t>{2, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(text->text(), "x10 gems");

    ASSERT_TRUE(Manager()->Purchase("gems", 7));
    // The manager holds the new balance at once; the widget still shows 10 and walks the 7 down
    // one per frame.
    EXPECT_EQ(Manager()->GetResource("gems"), 3);
    shown.clear();
    for (int i = 0; i < 20 && widget->ShownValue() != 3; ++i) {
        m_world->Step();
        shown.push_back(widget->ShownValue());
    }
    EXPECT_EQ(shown, (std::vector<int64_t>{9, 8, 7, 6, 5, 4, 3}));

    Manager()->Add("other", 1000); // another id: not this widget's
    m_world->Step(3);
    EXPECT_EQ(widget->ShownValue(), 3);
    EXPECT_EQ(text->text(), "x3 gems");
}
