/*
 * Checks how players are ordered, how that order reaches two kinds of on-screen board, and how a
 * list of names is shuffled and dealt. Players join a static ranking when they are made. While a
 * ranking instance exists, changes made during a frame lead to one sort and one event when the
 * world steps, so the tests change points, step, and then read. The boards are loaded from JSON
 * scenes and read back through texts, colours and active flags. Ranking state outlives a test, so
 * the fixture clears it on both sides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/gameplay/ranking/RandomAINameManager.h"
#include "kit/gameplay/ranking/RankedPlayer.h"
#include "kit/gameplay/ranking/Ranking.h"
#include "kit/gameplay/ranking/RankingCell.h"
#include "kit/gameplay/ranking/RankingWidget.h"
#include "kit/gameplay/ranking/RealTimeRankingWidget.h"
#include "tests/kit/gameplay/KitTestSupport.h"

using VTGameplay::RankedPlayer;
using VTGameplay::Ranking;

namespace {

// Counts change events through a static function, so the count has to be static too and SetUp sets
// it back to 0.
struct Announcements {
    static inline int s_count = 0;
    static void On() { ++s_count; }
};

class RankingTest : public kit_test::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        Ranking::ResetForTests();
        Ranking::Clear();
        Ranking::RankingChanged.Clear();
        Announcements::s_count = 0;
    }
    void TearDown() override {
        // The base teardown goes first, so whatever it still does to the ranking is wiped by the
        // clears below.
        KitFixture::TearDown();
        Ranking::ResetForTests();
        Ranking::Clear();
        Ranking::RankingChanged.Clear();
    }

    RankedPlayer* Player(const std::string& name, int points, bool local = false) {
        // The object belongs to the world, so the returned pointer is good only until the player
        // is destroyed or the world is torn down.
        auto* p = engine::GameObject::Create("Player " + name)->AddComponent<RankedPlayer>();
        p->Init(name, local);
        p->SetPoints(points);
        return p;
    }
    // Reads the list as it stands and sorts nothing, so before a step it still shows the earlier
    // order.
    static std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (RankedPlayer* p : Ranking::RankedPlayers()) names.push_back(p->Name());
        return names;
    }
};

} // namespace

TEST_F(RankingTest, SortOrderWithTies) {
    // Called for its effect alone: sorting needs an existing instance, as the test without one
    // shows.
    Ranking::Instance();
    struct Case {
        const char* what;
        std::vector<std::tuple<std::string, int, bool>> players;
        std::vector<std::string> order;
    };
    // Points decide first, then being the local player, then the name in descending order. The
    // mixed-case row tells two ways of comparing apart: ignoring case gives Carl, bob, Alice,
    // while by character code a small b ranks above a capital C and bob would lead.
    const std::vector<Case> cases = {
        {"the local player first among equals",
         {{"Aiden", 10, false}, {"Me", 10, true}, {"Low", 5, false}},
         {"Me", "Aiden", "Low"}},
        {"equal remote players: names descending", {{"Aiden", 7, false}, {"Zach", 7, false}}, {"Zach", "Aiden"}},
        {"names compare without case first",
         {{"bob", 3, false}, {"Alice", 3, false}, {"Carl", 3, false}},
         {"Carl", "bob", "Alice"}},
        {"points beat everything", {{"Me", 1, true}, {"Zed", 2, false}, {"Amy", 9, false}}, {"Amy", "Zed", "Me"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RankedPlayer*> made;
        // In each case the players join in an order that differs from the expected one, so a list
        // left unsorted fails.
        for (const auto& [name, points, local] : c.players) made.push_back(Player(name, points, local));
        m_world->Step();
        EXPECT_EQ(Order(), c.order);
        // The list is static and would carry these players into the next case, so they are
        // destroyed and a step is run before the list is checked to be empty.
        for (RankedPlayer* p : made) engine::Destroy(p->gameObject());
        m_world->Step();
        EXPECT_TRUE(Ranking::RankedPlayers().empty()); // destroyed players leave the ranking
    }
    RankedPlayer* same = Player("Solo", 1);
    EXPECT_EQ(Ranking::Compare(same, same), 0);
}

TEST_F(RankingTest, OneSortAndOneEventPerFrameAndLiveUpdates) {
    Ranking::Instance();
    Ranking::RankingChanged.Subscribe(&Announcements::On);
    RankedPlayer* a = Player("A", 0);
    RankedPlayer* b = Player("B", 5);
    m_world->Step();
    // Two players joined and were given points, yet one event is expected, because the changes of
    // a frame are gathered into a single sort.
    EXPECT_EQ(Announcements::s_count, 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"}));

    // Three additions make 6, which puts A above the 5 points of B once the frame ends.
    a->AddPoints(2);
    a->AddPoints(2);
    a->AddPoints(2);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"})); // not before the frame ends
    m_world->Step();
    EXPECT_EQ(Announcements::s_count, 2);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B"}));
    m_world->Step();
    EXPECT_EQ(Announcements::s_count, 2); // nothing changed: no sort, no event

    b->Reset(); // points only, no re-sort asked
    m_world->Step();
    EXPECT_EQ(Announcements::s_count, 2);
    Ranking::RegisterElement(a); // already listed: nothing
    EXPECT_EQ(Ranking::RankedPlayers().size(), 2u);
}

TEST_F(RankingTest, WithoutAnInstanceNothingIsSorted) {
    RankedPlayer* a = Player("A", 1);
    Player("B", 9);
    // A now has 2 points and B has 9, so a sort would give B, A.
    a->AddPoints(1);
    m_world->Step();
    EXPECT_FALSE(Ranking::HasInstance());
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B"})); // joining order
}

namespace {

/// A live board of three rows and an extra row, from content.
std::string BoardScene() {
    // The four strings grow together, so the i-th name, points and image references all belong to
    // row i, and the widget's lists must keep that same order. The list m_elements names row0 to
    // row2 by hand, so a change to the loop count has to be made there too.
    std::string rows, names, points, images;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // The comma goes before every row but the first, since JSON allows none after the last. It
        // is wrapped in std::string because two character literals cannot be joined with +.
        rows += std::string(i ? ", " : "") + R"({"id": "row)" + n + R"(", "name": "Row)" + n +
                R"(", "components": [{"type": "Image", "id": "img)" + n + R"("}], "children": [
                  {"id": "name)" +
                n + R"(", "name": "Name", "components": [{"type": "Text"}]},
                  {"id": "pts)" +
                n + R"(", "name": "Points", "components": [{"type": "Text"}]}]})";
        names += std::string(i ? ", " : "") + R"({"ref": "name)" + n + R"("})";
        points += std::string(i ? ", " : "") + R"({"ref": "pts)" + n + R"("})";
        images += std::string(i ? ", " : "") + R"({"ref": "img)" + n + R"("})";
    }
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + rows + R"(,
        {"id": "extra", "name": "Extra", "children": [
          {"id": "extraName", "name": "Name", "components": [{"type": "Text"}]},
          {"id": "extraPts", "name": "Points", "components": [{"type": "Text"}]},
          {"id": "extraRank", "name": "Rank", "components": [{"type": "Text"}]}]},
        {"name": "Board", "components": [{"type": "RealTimeRankingWidget", "fields": {
          "m_elements": [{"ref": "row0"}, {"ref": "row1"}, {"ref": "row2"}],
          "m_rankingNames": [)" +
           names + R"(], "m_rankingPoints": [)" + points + R"(],
          "m_rankingRenderers": [)" +
           images + R"(],
          "m_extraElement": {"ref": "extra"}, "m_rankingExtraName": {"ref": "extraName"},
          "m_rankingExtraPoints": {"ref": "extraPts"}, "m_extraRank": {"ref": "extraRank"}}}]}]}]})";
}

} // namespace

TEST_F(RankingTest, RealTimeBoardRowsAndTheExtraRow) {
    engine::GameObject* board = LoadScene(BoardScene(), "Board");
    ASSERT_NE(board, nullptr);
    engine::Transform* canvas = board->transform()->parent();
    // Rows are looked up by name under the canvas on each call. This has to find hidden objects
    // too, since row 2 and Extra are also read while inactive.
    auto row = [&](int i) { return canvas->Find("Row" + std::to_string(i))->gameObject(); };
    auto rowText = [&](int i, const char* child) {
        return row(i)->transform()->Find(child)->gameObject()->GetComponent<engine::Text>();
    };
    auto extraText = [&](const char* child) {
        return canvas->Find("Extra")->Find(child)->gameObject()->GetComponent<engine::Text>();
    };
    Ranking::Instance();

    // Fewer players than rows: the surplus rows are hidden.
    RankedPlayer* me = Player("Me", 50, true);
    Player("Bo", 10);
    m_world->Step();
    EXPECT_TRUE(row(0)->activeSelf());
    EXPECT_TRUE(row(1)->activeSelf());
    EXPECT_FALSE(row(2)->activeSelf());
    EXPECT_EQ(rowText(0, "Name")->text(), "Me");
    EXPECT_EQ(rowText(0, "Points")->text(), "50pts");
    EXPECT_EQ(rowText(0, "Name")->color(), engine::Color::black()); // the player's text colour
    EXPECT_EQ(row(0)->GetComponent<engine::Image>()->color(), engine::Color::yellow());
    EXPECT_EQ(rowText(1, "Name")->color(), engine::Color::gray());
    EXPECT_FALSE(canvas->Find("Extra")->gameObject()->activeSelf()); // the player is in the rows

    // The local player drops to fifth: rows 1 to 3 and the extra row with rank text 4.
    Player("Cy", 40);
    Player("Di", 30);
    Player("Ed", 20);
    // With 5 points the player falls behind Cy with 40, Di with 30, Ed with 20 and Bo with 10.
    me->SetPoints(5);
    m_world->Step();
    EXPECT_TRUE(row(2)->activeSelf());
    EXPECT_EQ(rowText(0, "Name")->text(), "Cy");
    EXPECT_EQ(rowText(2, "Name")->text(), "Ed");
    EXPECT_TRUE(canvas->Find("Extra")->gameObject()->activeSelf());
    EXPECT_EQ(extraText("Name")->text(), "Me");
    EXPECT_EQ(extraText("Points")->text(), "5pts");
    // The extra row shows the index counted from 0, so fifth place reads 4. The cells of the list
    // widget in the next test count from 1 instead.
    EXPECT_EQ(extraText("Rank")->text(), "4");
}

TEST_F(RankingTest, ListWidgetMakesOneCellPerPlayerInOrder) {
    Ranking::Instance();
    Player("Low", 1);
    Player("Me", 7, true);
    Player("High", 9);
    // The order is settled before the scene is loaded, so the widget must pick up a ranking that
    // already exists and not just later changes.
    m_world->Step();
    // The model cell is inactive and sits beside List, not under it, so a search below List finds
    // just the copies. The reference m_cellModel points at the RankingCell component by its own
    // id, and the model's height of 60 is the row spacing checked at the end.
    engine::GameObject* list = LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [
        {"id": "model", "name": "Cell", "active": false, "components": [
          {"type": "RectTransform", "fields": {"m_sizeDelta": [400, 60]}},
          {"type": "RankingCell", "id": "cell", "fields": {"m_name": {"ref": "cellName"}, "m_points": {"ref": "cellPts"},
            "m_position": {"ref": "cellPos"}, "m_renderer": {"ref": "cellImg"}, "m_colorLocalPlayerDifferent": true}},
          {"type": "Image", "id": "cellImg"}],
         "children": [
          {"id": "cellName", "name": "Name", "components": [{"type": "Text"}]},
          {"id": "cellPts", "name": "Points", "components": [{"type": "Text"}]},
          {"id": "cellPos", "name": "Position", "components": [{"type": "Text"}]}]},
        {"id": "layout", "name": "List", "components": [{"type": "RankingWidget", "fields": {
          "m_cellModel": {"ref": "cell"}, "m_layout": {"ref": "layout"}}}]}]}]})",
                                         "List");
    ASSERT_NE(list, nullptr);
    m_world->Step();
    auto cells = list->GetComponentsInChildren<VTGameplay::RankingCell>();
    // This is an ASSERT because the lines below index three cells and would read past the end of a
    // shorter list.
    ASSERT_EQ(cells.size(), 3u);
    auto text = [&](size_t i, const char* child) {
        return cells[i]->transform()->Find(child)->gameObject()->GetComponent<engine::Text>();
    };
    EXPECT_EQ(text(0, "Name")->text(), "High");
    EXPECT_EQ(text(0, "Points")->text(), "$9pts");
    EXPECT_EQ(text(0, "Position")->text(), "1");
    // The position colour goes by place: yellow, gray, magenta. The gray image checked below has
    // another cause: it marks the local player, who happens to be second here.
    EXPECT_EQ(text(0, "Position")->color(), engine::Color::yellow());
    EXPECT_EQ(text(1, "Position")->color(), engine::Color::gray());
    EXPECT_EQ(text(2, "Position")->color(), engine::Color::magenta());
    EXPECT_EQ(cells[1]->GetComponent<engine::Image>()->color(), engine::Color::gray()); // the player's row
    EXPECT_EQ(cells[0]->GetComponent<engine::Image>()->color(), engine::Color::black());
    // Rows stack one cell height apart.
    auto y = [&](size_t i) { return cells[i]->GetComponent<engine::RectTransform>()->anchoredPosition().y; };
    // The y position falls by 60 from one cell to the next, so the best player is on top.
    EXPECT_FLOAT_EQ(y(0) - y(1), 60.0f);
    EXPECT_FLOAT_EQ(y(1) - y(2), 60.0f);
}

TEST(RandomAINames, EveryNameOnceBeforeAnyComesRound) {
    const auto& builtIn = RandomAINameManager::BuiltInNames();
    ASSERT_EQ(builtIn.size(), RandomAINameManager::NAME_COUNT);
    // A set drops repeats, so equal sizes mean that all names differ. The check after the shuffle
    // relies on this, as a repeated name could match its old place while coming from another.
    EXPECT_EQ(std::set<std::string>(builtIn.begin(), builtIn.end()).size(), builtIn.size());
    EXPECT_EQ(builtIn.front(), "Aiden");
    EXPECT_EQ(builtIn.back(), "Venus");
    for (const std::string& n : builtIn) EXPECT_EQ(n.find(' '), std::string::npos) << n;

    // There is no fixture here, so the test makes its own world. It must exist before the instance
    // is made, and the reset at the end runs while it is still alive.
    haul::test::HeadlessWorld world;
    RandomAINameManager::ResetForTests();
    RandomAINameManager* names = RandomAINameManager::Instance();
    // The shuffle moved every name from its place.
    for (size_t i = 0; i < builtIn.size(); ++i) EXPECT_NE(names->NameList()[i], builtIn[i]) << i;
    std::vector<std::string> dealt;
    // Takes exactly one round of names; the set comparison below then shows that none was dealt
    // twice.
    for (size_t i = 0; i < RandomAINameManager::NAME_COUNT; ++i) dealt.push_back(names->GetRandomName());
    EXPECT_EQ(std::set<std::string>(dealt.begin(), dealt.end()).size(), dealt.size());
    // The next round begins with the same name as the first, so dealing goes back to the start of
    // the list.
    EXPECT_EQ(names->GetRandomName(), dealt.front()); // the 254th call
    RandomAINameManager::ResetForTests();
}

TEST(RandomAINames, ShuffleIsAPermutationForAnySeed) {
    haul::test::HeadlessWorld world;
    const auto& builtIn = RandomAINameManager::BuiltInNames();
    // A multiset keeps repeats, so a shuffle that lost one name and doubled another would fail
    // even though the length is right.
    std::multiset<std::string> expected(builtIn.begin(), builtIn.end());
    // The values 0 and all bits set are the two ends of the seed range.
    for (uint64_t seed : {0ull, 1ull, 42ull, 0xFFFFFFFFFFFFFFFFull}) {
        SCOPED_TRACE(seed);
        // Made directly and not through Instance, so each seed works on a component of its own.
        auto* m = engine::GameObject::Create("Names")->AddComponent<RandomAINameManager>();
        m->Shuffle(seed);
        const auto& list = m->NameList();
        EXPECT_EQ(std::multiset<std::string>(list.begin(), list.end()), expected);
    }
    RandomAINameManager::ResetForTests();
}
