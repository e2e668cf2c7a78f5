/*
 * Checks that the screens' texts and rectangles fit the canvas. The test launches the game, takes
 * the canvas rectangle once, then for each listed screen shows it, activates its whole object tree
 * and walks that tree measuring it. Both helpers recurse through the transform children.
 */
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/ScreenManager.h"
#include "tests/screens/ScreensFixture.h"

namespace {

/// Every text of a screen, as its template has it and with every optional part switched on,
/// fits inside its own rectangle, and every rectangle stays on the canvas.
void ExpectTextsFit(engine::GameObject* go, const engine::Rect& canvas) {
    if (!go) return;
    if (auto* text = go->GetComponent<engine::Text>()) {
        SCOPED_TRACE(go->name() + " \"" + text->text() + "\"");
        // The text's own rectangle and its preferred size are compared by size alone, with one
        // unit of slack for rounding.
        const engine::Rect r = text->rectTransform()->rect();
        const glm::vec2 need = text->preferredSize();
        EXPECT_LE(need.x, r.width + 1.0f);
        EXPECT_LE(need.y, r.height + 1.0f);
    }
    if (auto* rt = go->GetComponent<engine::RectTransform>()) {
        SCOPED_TRACE(go->name());
        // Position matters here, so the screen-space rectangle is held against the canvas pixels,
        // with half a pixel of tolerance on each edge.
        const engine::Rect s = rt->GetScreenRect();
        EXPECT_GE(s.x, canvas.x - 0.5f);
        EXPECT_GE(s.y, canvas.y - 0.5f);
        EXPECT_LE(s.x + s.width, canvas.x + canvas.width + 0.5f);
        EXPECT_LE(s.y + s.height, canvas.y + canvas.height + 0.5f);
    }
    for (engine::Transform* child : go->transform()->children()) ExpectTextsFit(child->gameObject(), canvas);
}

// Activates inactive children as well, so parts a template starts hidden get measured.
void SwitchAllOn(engine::GameObject* go) {
    go->SetActive(true);
    for (engine::Transform* child : go->transform()->children()) SwitchAllOn(child->gameObject());
}

} // namespace

TEST_F(ScreensTest, ScreenTextsFitTheirBoxesOnThePortraitCanvas) {
    Launch();
    const engine::Rect canvas = UI::ScreenManager::Instance()->GetCanvas()->pixelRect();
    for (auto id : {GameScreenManager::START_SCREEN, GameScreenManager::GAMEPLAY_SCREEN,
                    GameScreenManager::LEVEL_COMPLETE, GameScreenManager::GAME_OVER, GameScreenManager::LEVEL_SELECT,
                    GameScreenManager::TRUCK_IS_EMPTY}) {
        SCOPED_TRACE(GameScreenManager::ScreenNames[id]);
        UI::Screen* screen = GameScreenManager::ReplaceScreen(id);
        // Fatal, because the lines below dereference the screen.
        ASSERT_NE(screen, nullptr);
        SwitchAllOn(screen->gameObject());
        ExpectTextsFit(screen->gameObject(), canvas);
    }
}
