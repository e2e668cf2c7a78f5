// Where every element of the real screens and pop-ups lands on the phones and windows the game meets: inside
// the screen and clear of the notch and system bars, texts inside their boxes, and the elements
// that are on show together clear of one another, the save notice and the fuel ring included.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/OfflineEarningsScreen.h"
#include "game/session/GameManager.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/GameScreen.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/Screen.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/UnitHUD.h"
#include "game/vehicles/TruckController.h"
#include "kit/gameplay/input/TouchArea.h"
#include "tests/game/ui/ScreensFixture.h"

namespace {

/// A screen size in points with the insets its notch, rounded corners and system bars take.
struct Device {
    // Goes into the trace message with the size, so a failure says which shape of screen it
    // happened on.
    const char* name;
    int w, h;
    // Distances inward from each edge, in the order SetSafeAreaInsetsPixels takes them. The phone
    // on its side loses 47 at the left and right and 21 at the bottom, leaving 750 x 369 of its
    // 844 x 390.
    float left, top, right, bottom;
};

// clang-format off
const Device DEVICES[] = {
    {"small phone",          320,  568,  0, 20,  0,  0},
    {"android phone",        360,  800,  0, 24,  0, 16},
    {"notched phone",        390,  844,  0, 47,  0, 34},
    {"tall android phone",   412,  915,  0, 32,  0, 16},
    {"tablet",               768, 1024,  0, 24,  0, 20},
    {"desktop window",       540,  960,  0,  0,  0,  0},
    {"tall desktop window",  585, 1266,  0,  0,  0,  0},
    {"phone on its side",    844,  390, 47,  0, 47, 21},
    {"wide desktop window", 2400, 1080,  0,  0,  0,  0},
};
// clang-format on

/// Pairs of elements (paths below the screen's root) that are on show together. "ring" is the
/// fuel ring over the truck, "notice" the strip that says progress is not being saved.
struct Screen {
    // Picks the branch in Open() as well as labelling failures. A name that Open() does not know
    // ends up showing the level complete screen, so a new entry needs a branch there.
    const char* name;
    // Paths below the root that are activated before measuring and deactivated afterwards. Without
    // that, ExpectPlaced() would skip them as inactive.
    std::vector<const char*> switchedOn; // shown later in play: measured where they will appear
    // The order within a pair does not matter, because Overlap() is symmetric. Elements that may
    // cover each other are simply not listed, such as "FallenOff" and "OutOfFuel", which are both
    // switched on for the measurement.
    std::vector<std::pair<const char*, const char*>> apart;
};

// clang-format off
const Screen SCREENS[] = {
    {"start",
     {"Upgrades/UpgradeFuel/Need", "Upgrades/UpgradePower/Need", "Upgrades/UpgradeOffline/Need"},
     {{"Title", "Hint"}, {"Title", "Coins"}, {"Title", "Settings"}, {"Coins", "Settings"}, {"Title", "Upgrades/UpgradeFuel"},
      {"Title", "Upgrades/UpgradePower"}, {"Title", "Upgrades/UpgradeOffline"}, {"Upgrades/UpgradeFuel", "Hint"},
      {"Upgrades/UpgradePower", "Hint"}, {"Upgrades/UpgradeOffline", "Hint"}, {"Title", "notice"},
      {"Coins", "notice"}, {"Settings", "notice"}, {"Upgrades", "notice"}, {"Hint", "notice"},
      {"Map", "Title"}, {"Map", "Hint"}, {"Map", "Coins"}, {"Map", "Settings"}, {"Map", "Upgrades"},
      {"Map", "Paint"}, {"Map", "notice"}, {"Paint", "Settings"}, {"Paint", "Title"}, {"Paint", "Hint"},
      {"Paint", "Upgrades/UpgradeFuel"}, {"Paint", "Upgrades/UpgradePower"}, {"Paint", "Upgrades/UpgradeOffline"},
      {"Paint", "notice"}}},
    {"settings",
     {},
     {{"Panel/Title", "Panel/Music"}, {"Panel/Music", "Panel/Effects"}, {"Panel/Effects", "Panel/Haptics"},
      {"Panel/Haptics", "Panel/Done"}, {"Panel", "notice"}}},
    {"while away",
     {},
     {{"Panel/Title", "Panel/Subtitle"}, {"Panel/Subtitle", "Panel/Coin"}, {"Panel/Coin", "Panel/Amount"},
      {"Panel/Amount", "Panel/Collect"}, {"Panel", "notice"}}},
    {"game",
     {"QuickDelivery", "FruitBonus", "FallenOff", "OutOfFuel", "BonusTimer", "Fuel/LowText", "LostPop"},
     {{"Cargo", "Level"}, {"Cargo", "Coins"}, {"Cargo", "Progress"}, {"Cargo", "ring"}, {"Cargo", "notice"},
      {"Level", "Coins"}, {"Level", "Progress"}, {"Coins", "Progress"}, {"Progress", "BonusTimer"},
      {"QuickDelivery", "ring"}, {"FruitBonus", "ring"}, {"FallenOff", "ring"}, {"OutOfFuel", "ring"},
      {"FallenOff", "Fuel"}, {"OutOfFuel", "Fuel"}, {"Fuel/LowText", "ring"}, {"Level", "notice"},
      {"Coins", "notice"}, {"Progress", "notice"}, {"BonusTimer", "notice"}, {"Fuel", "notice"},
      {"FallenOff", "notice"}, {"OutOfFuel", "notice"}, {"QuickDelivery", "notice"}}},
    {"level complete",
     {},
     {{"Coins", "Captions"}, {"Captions", "Earnings"}, {"Earnings", "Cargo"}, {"Cargo", "ContinueButton"},
      {"Coins", "notice"}, {"Captions", "notice"}, {"Earnings", "notice"}, {"Cargo", "notice"},
      {"ContinueButton", "notice"}}},
    {"failed",
     {},
     {{"Coins", "Captions"}, {"Captions", "Earnings"}, {"Earnings", "Cargo"}, {"Cargo", "ContinueButton"},
      {"ContinueButton", "notice"}, {"Captions", "notice"}}},
    {"empty truck",
     {},
     {{"Coins", "Caption"}, {"Caption", "Subtitle"}, {"Subtitle", "Earnings"}, {"Earnings", "RestartButton"},
      {"Caption", "notice"}, {"RestartButton", "notice"}}},
};
// clang-format on

engine::GameObject* FindPath(engine::GameObject* root, const std::string& path) {
    // Goes down one level per path part: "Panel/Title" first looks for "Panel" among the root's
    // children, then for "Title" among the children of that. A null root or a missing part gives
    // null.
    engine::GameObject* go = root;
    size_t start = 0;
    while (go && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        engine::GameObject* next = nullptr;
        // The loop does not stop at the first match, so among siblings of the same name the last
        // one wins. Inactive children are compared like the others, which lets the test find
        // elements it has yet to switch on.
        for (engine::Transform* child : go->transform()->children())
            if (child->gameObject()->name() == part) next = child->gameObject();
        go = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return go;
}

engine::Rect ScreenRectOf(engine::GameObject* go) {
    // A null object, or one without a RectTransform, yields a default Rect instead of failing, so
    // callers have to check for existence themselves.
    auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    return rt ? rt->GetScreenRect() : engine::Rect();
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    // Forgives rounding in the layout: against a left edge at 0, an element starting at -0.4 still
    // counts as inside, one at -0.6 does not.
    constexpr float SLACK = 0.5f;
    return inner.xMin() >= outer.xMin() - SLACK && inner.yMin() >= outer.yMin() - SLACK &&
           inner.xMax() <= outer.xMax() + SLACK && inner.yMax() <= outer.yMax() + SLACK;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // Here the slack works in favour of separation: rectangles that touch, or share no more than
    // half a unit on either axis, are apart. If a ends at 100.4 and b starts at 100, then 100 <
    // 99.9 is false and they do not overlap; with a ending at 101 they can.
    constexpr float SLACK = 0.5f;
    return a.xMin() < b.xMax() - SLACK && b.xMin() < a.xMax() - SLACK && a.yMin() < b.yMax() - SLACK &&
           b.yMin() < a.yMax() - SLACK;
}

std::string Describe(const engine::Rect& r) {
    // The casts drop fractions, so an element at -0.6 is reported at 0 although Inside() rejected
    // it.
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height));
}

/// Every shown element at or below `go`: inside the screen; inside the safe area unless it is
/// a backdrop that covers the whole screen; its text inside its box.
void ExpectPlaced(engine::GameObject* go, const std::string& path, const engine::Rect& screen,
                  const engine::Rect& safe) {
    // An inactive element hides its whole subtree, so the walk ends here and activeSelf is enough
    // for everything below the starting object.
    if (!go->activeSelf()) return;
    if (auto* rt = go->GetComponent<engine::RectTransform>()) {
        // The trace ends with this block, so a child's failure shows the child's own full path and
        // not a stack of its parents' paths.
        SCOPED_TRACE(path);
        const engine::Rect r = rt->GetScreenRect();
        // The arguments are swapped on purpose: this asks whether the element covers the screen.
        // Together with the next check, only an element matching the screen to within half a unit
        // on every side may reach under the notch and bars.
        const bool backdrop = Inside(screen, r);
        EXPECT_TRUE(Inside(r, screen)) << Describe(r) << " leaves the screen";
        EXPECT_TRUE(backdrop || Inside(r, safe)) << Describe(r) << " leaves the safe area " << Describe(safe);
        if (auto* text = go->GetComponent<engine::Text>(); text && !text->text().empty()) {
            // Compares the size the laid-out text takes with the element's box, allowing one unit
            // of excess in each direction. Empty texts are skipped.
            const engine::TextLayout::Result laid = text->Layout(rt->placement());
            EXPECT_LE(laid.width, r.width + 1.0f) << "\"" << text->text() << "\" is cut at the sides";
            EXPECT_LE(laid.height, r.height + 1.0f) << "\"" << text->text() << "\" is cut at the top or bottom";
        }
    }
    // Outside the RectTransform block, so children are still checked when their parent has no
    // rectangle of its own.
    for (engine::Transform* child : go->transform()->children())
        ExpectPlaced(child->gameObject(), path + "/" + child->gameObject()->name(), screen, safe);
}

class ScreenLayoutTest : public ScreensTest {
protected:
    void TearDown() override {
        ScreensTest::TearDown();
        // The display settings are global, so they are put back for whichever test runs next. The
        // test body also calls this between devices, which is why it sets the size again after
        // each call.
        engine::Display::SetSize(540, 960);
        engine::Display::ResetSafeArea();
    }

    /// The screen of `name` on top, at rest; its root.
    engine::GameObject* Open(const std::string& name) {
        // Relies on Launch() having just run and left the start screen on top. The branches below
        // build on one another in the order of SCREENS, each clearing away what the one before
        // left open.
        if (name == "start") return TopScreen()->gameObject();
        if (name == "settings") {
            SettingsPanel* panel = SettingsPanel::Open();
            Simulate(1.0f);
            return panel ? panel->gameObject() : nullptr;
        }
        if (name == "while away") {
            // The settings panel is still up from the previous entry; it is closed and given time
            // to go before the next pop-up appears.
            if (SettingsPanel* panel = SettingsPanel::Current()) panel->Close();
            Simulate(1.0f);
            m_popup = VTCore::UI::PopUpBase::ShowPopup<OfflineEarningsScreen>(OfflineEarningsScreen::PREFAB_PATH, {});
            Simulate(1.0f);
            return m_popup ? m_popup->gameObject() : nullptr;
        }
        if (name == "game") {
            // Closes the pop-up from "while away" so that the touch below reaches the game with
            // nothing in front of it.
            if (m_popup) m_popup->Close();
            Simulate(1.0f);
            VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN);
            // The hold stays on while the game screen is measured and is released only when one of
            // the closing screens is opened.
            Hold(true);
            EXPECT_TRUE(RunUntil([&] { return TopScreenAs<GameScreen>() != nullptr; }, 2.0f));
            Simulate(1.5f); // under way: the fuel ring rides over the truck
            return TopScreen()->gameObject();
        }
        // Reached by all three closing screens, so the drive's hold has ended before any of them
        // is shown.
        Hold(false);
        if (name == "empty truck") {
            GameScreenManager::ReplaceScreen(GameScreenManager::TRUCK_IS_EMPTY);
            Simulate(2.0f);
            return TopScreen()->gameObject();
        }
        Gm()->ShowLevelCompleteScreen(name == "failed" ? LevelCompleteScreen::LEVEL_FAIL
                                                       : LevelCompleteScreen::LEVEL_COMPLETE);
        Simulate(3.0f);
        return TopScreen()->gameObject();
    }

    engine::Rect Find(engine::GameObject* root, const std::string& path) {
        // The notice and the ring are not below the screen's root, so these two reserved names are
        // resolved before the path search.
        if (path == "notice") return ScreenRectOf(FindPath(m_notice, "Strip"));
        if (path == "ring") {
            UnitHUD* ring = TruckCtl() ? TruckCtl()->FuelRing() : nullptr;
            EXPECT_TRUE(ring && ring->gameObject()->activeInHierarchy()) << "the fuel ring is up while driving";
            const engine::Rect r = ScreenRectOf(ring ? FindPath(ring->gameObject(), "Ring") : nullptr);
            // Guards the pairs that name the ring: with no size, or far off the screen, it would
            // be clear of everything and those checks would pass without proving anything.
            EXPECT_TRUE(r.width > 0.0f && Overlap(r, engine::Display::safeArea())) << "ring " << Describe(r);
            return r;
        }
        engine::GameObject* go = FindPath(root, path);
        EXPECT_NE(go, nullptr) << path;
        return ScreenRectOf(go);
    }

    // Created anew for each device and kept up through all of its screens, so Find() can measure
    // it against each one.
    engine::GameObject* m_notice = nullptr;
    // Remembered so that the "game" branch can close the pop-up that the "while away" branch
    // opened.
    OfflineEarningsScreen* m_popup = nullptr;
};

TEST_F(ScreenLayoutTest, EveryScreenFitsEveryShapeOfScreenAndNothingOnShowTogetherOverlaps) {
    for (const Device& d : DEVICES) {
        SCOPED_TRACE(std::string(d.name) + " " + std::to_string(d.w) + "x" + std::to_string(d.h));
        // The framework has already run SetUp() once, and later rounds still hold the previous
        // device's game, so each round starts by taking that down. The size and insets must come
        // after this, since TearDown() resets them, and before Launch(), so the game starts on the
        // right shape.
        TearDown();
        SetUp();
        m_popup = nullptr;
        engine::Display::SetSize(d.w, d.h);
        engine::Display::SetSafeAreaInsetsPixels(d.left, d.top, d.right, d.bottom);
        Launch();
        const engine::Rect screen(0.0f, 0.0f, static_cast<float>(d.w), static_cast<float>(d.h));
        const engine::Rect safe = engine::Display::safeArea();
        // Fatal, because the next check dereferences the camera.
        ASSERT_NE(engine::Camera::main(), nullptr);
        EXPECT_EQ(engine::Camera::main()->pixelRect(), screen) << "the 3D view fills the screen";

        // The notice that progress is not being saved, with its longest message.
        m_notice = engine::Instantiate(engine::AssetDatabase::LoadTemplate("templates/ui/SaveNotice"));
        ASSERT_NE(m_notice, nullptr);
        m_notice->GetComponentInChildren<engine::Text>()->SetText(
            "The saved game is damaged and cannot be set aside. Progress is not being saved.");
        ExpectPlaced(m_notice, "notice", screen, safe);

        for (const Screen& s : SCREENS) {
            SCOPED_TRACE(s.name);
            engine::GameObject* root = Open(s.name);
            ASSERT_NE(root, nullptr);
            // Done before ExpectPlaced() so that these elements are also checked against the
            // screen, the safe area and their text boxes.
            for (const char* path : s.switchedOn) {
                engine::GameObject* go = FindPath(root, path);
                ASSERT_NE(go, nullptr) << path;
                go->SetActive(true);
            }
            ExpectPlaced(root, s.name, screen, safe);
            for (const auto& [a, b] : s.apart) {
                // A path that is not found is reported by Find() without ending the test, so one
                // run lists every bad pair.
                const engine::Rect ra = Find(root, a), rb = Find(root, b);
                EXPECT_FALSE(Overlap(ra, rb)) << a << " " << Describe(ra) << " overlaps " << b << " " << Describe(rb);
            }
            // The lookups need no null check, since the loop above stopped the test if any of
            // these paths was missing. Switching them off keeps them from lingering while the next
            // screen opens.
            for (const char* path : s.switchedOn) FindPath(root, path)->SetActive(false);
        }
        engine::Destroy(m_notice);
        m_notice = nullptr;
    }
}

} // namespace
