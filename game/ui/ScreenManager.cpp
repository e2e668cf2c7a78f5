/*
 * Keeps the stack of open screens and carries out each change to it. The name overloads load a
 * template and hand it to the prefab overloads, which create the new screen before touching the
 * stack, so a failed load changes nothing. Screens that leave the stack are queued in
 * m_screensToDestory, and DoScreenSwap then hides the old top and destroys the queue.
 */
#include "game/ui/ScreenManager.h"

#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace UI {

namespace {
// Both failures, a broken template and a missing one, are logged and end as an empty prefab, which
// CreateScreen turns into null.
engine::Prefab LoadTemplate(const std::string& screenName) {
    engine::Prefab p;
    try {
        p = engine::Resources::Load(screenName);
    } catch (const engine::ContentError& e) {
        // A broken screen leaves the screens as they are; the game goes on.
        engine::Debug::LogError(std::string("Screen template '") + screenName + "' could not be loaded: " + e.what());
        return {};
    }
    if (!p) engine::Debug::LogError("No screen template at resource path '" + screenName + "'");
    return p;
}
} // namespace

void ScreenManager::SetRootCanvas(engine::Canvas* canvas) {
    m_canvas = canvas;
    // Cached together with the canvas, so both must be set through this call; a null canvas clears
    // both.
    m_canvasScaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
}

engine::Canvas* ScreenManager::GetCanvas() const { return m_canvas.Get(); }

glm::vec2 ScreenManager::GetCanvasRefResolution() const {
    engine::CanvasScaler* scaler = m_canvasScaler.Get();
    // A zero vector means there is no scaler, so callers should check it before dividing by it.
    return scaler ? scaler->referenceResolution() : glm::vec2(0.0f);
}

glm::vec2 ScreenManager::GetCanvasResolution() const {
    engine::Canvas* canvas = m_canvas.Get();
    return canvas ? canvas->size() : glm::vec2(0.0f);
}

Screen* ScreenManager::CreateScreen(const engine::Prefab& screen) {
    if (!screen) return nullptr;
    // Checked on the template before instantiating, so a wrong one leaves no stray objects under
    // the canvas.
    if (!screen.GetComponent<Screen>()) {
        engine::Debug::LogError("Screen template '" + screen.path() + "' has no Screen component");
        return nullptr;
    }
    engine::Canvas* canvas = m_canvas.Get();
    engine::GameObject* go = engine::Instantiate(screen, canvas ? canvas->transform() : nullptr);
    return go ? go->GetComponent<Screen>() : nullptr;
}

// Null can also mean that the top entry's screen no longer exists, not just that the stack is
// empty.
Screen* ScreenManager::GetCurrentScreen() const { return m_screenStack.empty() ? nullptr : m_screenStack.back().Get(); }

Screen* ScreenManager::PushScreen(const std::string& screenName, bool pushBehind) {
    return PushScreen(LoadTemplate(screenName), pushBehind);
}

Screen* ScreenManager::PushScreen(const engine::Prefab& screen, bool pushBehind) {
    Screen* newScreen = CreateScreen(screen);
    if (!newScreen) return nullptr;
    // Read before the new screen goes on the stack, or it would be its own predecessor.
    Screen* prev = GetCurrentScreen();
    m_screenStack.emplace_back(newScreen);
    // Drawn at the previous screen's depth, under whatever was drawn after it.
    if (pushBehind && prev) newScreen->transform()->SetSiblingIndex(prev->transform()->GetSiblingIndex());
    // The previous screen is only hidden, since it is still on the stack and not in the destroy
    // queue; a later pop shows it again.
    DoScreenSwap(prev, newScreen);
    return newScreen;
}

Screen* ScreenManager::ReplaceScreen(const std::string& screenName, bool pushBehind) {
    return ReplaceScreen(LoadTemplate(screenName), pushBehind);
}

Screen* ScreenManager::ReplaceScreen(const engine::Prefab& screen, bool pushBehind) {
    Screen* newScreen = CreateScreen(screen);
    if (!newScreen) return nullptr;
    Screen* prev = nullptr;
    if (!m_screenStack.empty()) {
        prev = m_screenStack.back().Get();
        m_screenStack.pop_back();
    }
    if (pushBehind && prev) newScreen->transform()->SetSiblingIndex(prev->transform()->GetSiblingIndex());
    // Must be queued before DoScreenSwap, which empties the queue.
    if (prev) m_screensToDestory.emplace_back(prev);
    m_screenStack.emplace_back(newScreen);
    DoScreenSwap(prev, newScreen);
    return newScreen;
}

void ScreenManager::ReplaceScreenAtStackLevel(const std::string& screenName, int stackLevel) {
    ReplaceScreenAtStackLevel(LoadTemplate(screenName), stackLevel);
}

Screen* ScreenManager::ReplaceScreenAtStackLevel(const engine::Prefab& screen, int stackLevel) {
    Screen* newScreen = CreateScreen(screen);
    if (!newScreen) return nullptr;
    Screen* prev = GetCurrentScreen();
    // The level is the number of bottom entries to keep. With three screens and level 1, two are
    // removed and the new one becomes the second; zero or a negative level clears the whole stack.
    const size_t keep = stackLevel > 0 ? static_cast<size_t>(stackLevel) : 0;
    while (m_screenStack.size() > keep) {
        // Entries whose screen is already gone are dropped without being queued.
        if (Screen* s = m_screenStack.back().Get()) m_screensToDestory.emplace_back(s);
        m_screenStack.pop_back();
    }
    m_screenStack.emplace_back(newScreen);
    DoScreenSwap(prev, newScreen);
    return newScreen;
}

Screen* ScreenManager::ReplaceAllScreens(const std::string& screenName) {
    return ReplaceAllScreens(LoadTemplate(screenName));
}

Screen* ScreenManager::ReplaceAllScreens(const engine::Prefab& screen) { return ReplaceScreenAtStackLevel(screen, 0); }

void ScreenManager::PopScreen() {
    // Keeps at least one screen open, so a back button on the last one has no effect beyond the
    // warning.
    if (m_screenStack.size() <= 1) {
        engine::Debug::LogWarning("PopScreen: the last screen stays on the stack");
        return;
    }
    Screen* popped = m_screenStack.back().Get();
    m_screenStack.pop_back();
    if (popped) m_screensToDestory.emplace_back(popped);
    Screen* current = GetCurrentScreen();
    DoScreenSwap(popped, current);
    // Back on top after a pop: on show again, or the player would face an empty canvas.
    if (current) current->gameObject()->SetActive(true);
}

// Hides the old top first, then destroys the queued screens, so a replaced screen is inactive by
// the time it is destroyed.
void ScreenManager::DoScreenSwap(Screen* prevScreen, Screen* /*newScreen*/) {
    if (prevScreen) prevScreen->gameObject()->SetActive(false);
    // Taken out first: destroying a screen may open or close others.
    std::vector<engine::Ref<Screen>> queued;
    // Screens queued by nested calls go into the emptied member, so the loop below never walks a
    // vector that is changing.
    queued.swap(m_screensToDestory);
    for (auto& ref : queued)
        if (Screen* s = ref.Get()) engine::Destroy(s->gameObject());
}

} // namespace UI
