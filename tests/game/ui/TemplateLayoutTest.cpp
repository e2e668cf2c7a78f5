/*
 * Checks the layout of the screen templates: texts fit their boxes, boxes stay on the canvas, and
 * messages meant for later start hidden. Hidden states are read straight from the loaded
 * templates, before any screen runs; sizes are measured on live objects in a launched game. Two
 * recursive helpers do the broad check, one switching a whole tree on and the other measuring it,
 * in that order, so that optional parts are tested as they would appear. Text sizes are in the
 * object's own units and screen rectangles in canvas pixels, so tests that mix the two first work
 * out the scale between them.
 */
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Image.h"
#include "game/session/GameManager.h"
#include "game/ui/CoinWidget.h"
#include "game/ui/UnitHUD.h"
#include "game/vehicles/TruckController.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/ui/ScreensFixture.h"

namespace {

/// Every text of a screen, as its template has it and with every optional part switched on,
/// fits inside its own rectangle, and every rectangle stays on the canvas.
void ExpectTextsFit(engine::GameObject* go, const engine::Rect& canvas) {
    // Text and box are compared in the object's own units with a tolerance of 1; the box and the
    // canvas are compared on screen with a tolerance of half a pixel.
    if (!go) return;
    if (auto* text = go->GetComponent<engine::Text>()) {
        SCOPED_TRACE(go->name() + " \"" + text->text() + "\"");
        const engine::Rect r = text->rectTransform()->rect();
        const glm::vec2 need = text->preferredSize();
        EXPECT_LE(need.x, r.width + 1.0f);
        EXPECT_LE(need.y, r.height + 1.0f);
    }
    if (auto* rt = go->GetComponent<engine::RectTransform>()) {
        SCOPED_TRACE(go->name());
        const engine::Rect s = rt->GetScreenRect();
        EXPECT_GE(s.x, canvas.x - 0.5f);
        EXPECT_GE(s.y, canvas.y - 0.5f);
        EXPECT_LE(s.x + s.width, canvas.x + canvas.width + 0.5f);
        EXPECT_LE(s.y + s.height, canvas.y + canvas.height + 0.5f);
    }
    for (engine::Transform* child : go->transform()->children()) ExpectTextsFit(child->gameObject(), canvas);
}

// Switches on parts that never show together in play as well, and does not restore them, so use it
// only on an instance made for the test and not on a loaded template.
void SwitchAllOn(engine::GameObject* go) {
    go->SetActive(true);
    for (engine::Transform* child : go->transform()->children()) SwitchAllOn(child->gameObject());
}

} // namespace

TEST_F(ScreensTest, ScreenTextsFitTheirBoxesOnThePortraitCanvas) {
    Launch();
    const engine::Rect canvas = UI::ScreenManager::Instance()->GetCanvas()->pixelRect();
    for (auto id :
         {GameScreenManager::START_SCREEN, GameScreenManager::GAMEPLAY_SCREEN, GameScreenManager::LEVEL_COMPLETE,
          GameScreenManager::GAME_OVER, GameScreenManager::LEVEL_SELECT, GameScreenManager::TRUCK_IS_EMPTY}) {
        SCOPED_TRACE(GameScreenManager::ScreenNames[id]);
        UI::Screen* screen = GameScreenManager::ReplaceScreen(id);
        ASSERT_NE(screen, nullptr);
        // Has to come before the measuring, so that texts hidden at the start are laid out as
        // active ones.
        SwitchAllOn(screen->gameObject());
        ExpectTextsFit(screen->gameObject(), canvas);
    }
}

namespace {

// Half a pixel is allowed on every side, so edges that coincide but differ by rounding still count
// as inside.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

} // namespace

TEST_F(ScreensTest, MessagesShownLaterStartHiddenInTheirTemplates) {
    // Hidden in the template, not only when the screen first runs: a screen can be drawn once before that.
    const std::pair<engine::Prefab, std::vector<const char*>> cases[] = {
        {engine::Resources::Load(GameScreenManager::ScreenNames[GameScreenManager::GAMEPLAY_SCREEN]),
         {"Vignette", "QuickDelivery", "FruitBonus", "FallenOff", "OutOfFuel", "BonusTimer"}},
        {engine::Resources::Load(GameScreenManager::ScreenNames[GameScreenManager::LEVEL_COMPLETE]),
         {"FailedText", "DerailedText", "Bonus"}},
        {engine::AssetDatabase::LoadTemplate("templates/train/TutorialPrompts"),
         {"TouchToGo", "KeepHolding", "ReleaseNow"}},
    };
    for (const auto& [prefab, names] : cases) {
        ASSERT_NE(prefab.gameObject(), nullptr);
        for (const char* name : names) {
            engine::GameObject* go = FindDeep(prefab.gameObject(), name);
            ASSERT_NE(go, nullptr) << name;
            // Reads the object's own switch: each message has to be off by itself, not merely
            // hidden by a parent that is off.
            EXPECT_FALSE(go->activeSelf()) << prefab.gameObject()->name() << "/" << name;
        }
    }
}

TEST_F(ScreensTest, LongAmountsStayInsideTheMoneyBoxAndClearOfTheCoinIcon) {
    Launch();
    for (auto id :
         {GameScreenManager::START_SCREEN, GameScreenManager::GAMEPLAY_SCREEN, GameScreenManager::LEVEL_COMPLETE}) {
        UI::Screen* screen = GameScreenManager::ReplaceScreen(id);
        ASSERT_NE(screen, nullptr);
        engine::GameObject* coins = ScreensTestAccess::Find(screen, "Coins");
        ASSERT_NE(coins, nullptr);
        auto* widget = coins->GetComponent<VTGameplay::CoinWidget>();
        auto* text = FindDeep(coins, "Money")->GetComponent<engine::Text>();
        const engine::Rect icon = FindDeep(coins, "CoinIcon")->GetComponent<engine::RectTransform>()->GetScreenRect();
        const engine::Rect box = coins->GetComponent<engine::RectTransform>()->GetScreenRect();
        // Read before the loop sets any amount, so it is the size that short amounts are compared
        // with below.
        const int fullSize = text->fontSize();
        for (int64_t money : {int64_t{0}, int64_t{1060}, int64_t{123456}, int64_t{987654321}}) {
            SCOPED_TRACE(GameScreenManager::ScreenNames[id] + std::string(" ") + std::to_string(money));
            widget->SetValue(money, false);
            const engine::Rect r = text->rectTransform()->GetScreenRect();
            // Screen pixels per unit of the text: a box 200 units wide that covers 100 pixels
            // gives 0.5, and a text of 160 units is then drawn 80 pixels wide.
            const float scale = r.width / text->rectTransform()->rect().width;
            const float drawn = text->preferredSize().x * scale; // right-aligned in r
            EXPECT_LE(drawn, r.width + 0.5f);
            // The number ends at the right edge of r, so its left edge is that edge less the drawn
            // width: with r from 100 to 180 and 60 drawn, it begins at 120, and the icon must end
            // by there.
            EXPECT_GE(r.x + r.width - drawn, icon.x + icon.width) << "the number runs into the icon";
            EXPECT_TRUE(Inside(r, box));
            // Of the four amounts only 0 and 1060 must keep the full size; the two longer ones may
            // be drawn smaller to fit.
            if (money < 100000) {
                EXPECT_EQ(text->fontSize(), fullSize) << "short amounts keep the template's size";
            }
        }
    }
}

TEST_F(ScreensTest, FuelRingLabelIsReadableAndSitsInsideTheRingsHole) {
    StartDriving();
    Step();
    UnitHUD* marker = TruckCtl()->FuelRing();
    ASSERT_NE(marker, nullptr);
    engine::GameObject* gauge = marker->gameObject();
    ASSERT_TRUE(gauge->activeInHierarchy());
    auto* fill = FindDeep(gauge, "Fill")->GetComponent<engine::Image>();
    auto* label = FindDeep(gauge, "Label")->GetComponent<engine::Text>();
    const engine::Rect ring = fill->rectTransform()->GetScreenRect();
    const engine::Rect box = label->rectTransform()->GetScreenRect();
    // The checks below all use the scale, and a box of zero width would make it 0 and let them
    // pass for nothing.
    ASSERT_GT(box.width, 0.0f);
    const float scale = box.width / label->rectTransform()->rect().width;
    // The hole's radius on screen; the label's box fits within it, corners included.
    const float hole = 0.5f * ring.width * (1.0f - fill->ringThickness());
    const glm::vec2 centre{ring.x + ring.width * 0.5f, ring.y + ring.height * 0.5f};
    const glm::vec2 corner{box.x + box.width, box.y + box.height};
    // The corner is the farthest point of a box centred on the ring: one of 48 by 64 pixels
    // reaches exactly 40.
    EXPECT_LE(glm::length(corner - centre), hole);
    const glm::vec2 need = label->preferredSize() * scale;
    EXPECT_LE(need.x, box.width + 0.5f);
    EXPECT_LE(need.y, box.height + 0.5f);
    EXPECT_GE(label->fontSize() * scale, 18.0f) << "pixels at 540 x 960";
}

TEST_F(ScreensTest, TutorialPromptsAreBoldAndCentredAcrossTheScreen) {
    Launch();
    // Put under the HUD's parent, so that the prompts are laid out on the real canvas and can be
    // compared with it.
    engine::GameObject* prompts =
        engine::Instantiate(engine::AssetDatabase::LoadTemplate("templates/train/TutorialPrompts"),
                            Gm()->UnitHUDParent());
    ASSERT_NE(prompts, nullptr);
    const engine::Rect canvas = UI::ScreenManager::Instance()->GetCanvas()->pixelRect();
    for (const char* name : {"TouchToGo", "KeepHolding", "ReleaseNow"}) {
        SCOPED_TRACE(name);
        engine::GameObject* p = FindDeep(prompts, name);
        // The template keeps the prompts off, so each is switched on before it is measured; they
        // stay on for the check of the whole tree after the loop.
        p->SetActive(true);
        const engine::Rect r = p->GetComponent<engine::RectTransform>()->GetScreenRect();
        EXPECT_NEAR(r.x + r.width * 0.5f, canvas.x + canvas.width * 0.5f, 1.0f);
        auto* label = p->GetComponentInChildren<engine::Text>();
        EXPECT_EQ(label->fontStyle(), engine::Text::FontStyle::BOLD);
    }
    ExpectTextsFit(prompts, canvas);
    engine::Destroy(prompts);
}
