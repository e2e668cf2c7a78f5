#include "game/ui/ScreenManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Canvas.h"

namespace UI {

void ScreenManager::SetRootCanvas(engine::Canvas* canvas) { m_canvas = canvas; }
engine::Canvas* ScreenManager::GetCanvas() const { return m_canvas.Get(); }

Screen* ScreenManager::CreateScreen(const engine::Prefab& screen) {
    if (!screen) return nullptr;
    engine::Canvas* canvas = m_canvas.Get();
    engine::GameObject* go = engine::Instantiate(screen, canvas ? canvas->transform() : nullptr);
    if (!go) return nullptr;
    Screen* s = go->GetComponent<Screen>();
    if (!s) {
        engine::Debug::LogError("Screen template '" + screen.path() + "' has no Screen component");
        engine::Destroy(go);
    }
    return s;
}

static engine::Prefab LoadTemplate(const std::string& screenName) {
    engine::Prefab p = engine::Resources::Load(screenName);
    if (!p) engine::Debug::LogError("No screen template at resource path '" + screenName + "'");
    return p;
}

Screen* ScreenManager::PushScreen(const std::string& screenName, bool pushBehind) {
    return PushScreen(LoadTemplate(screenName), pushBehind);
}

Screen* ScreenManager::ReplaceScreen(const std::string& screenName, bool pushBehind) {
    return ReplaceScreen(LoadTemplate(screenName), pushBehind);
}

Screen* ScreenManager::GetCurrentScreen() const {
    return m_screenStack.empty() ? nullptr : m_screenStack.back().Get();
}

Screen* ScreenManager::PushScreen(const engine::Prefab& screen, bool pushBehind) {
    Screen* newScreen = CreateScreen(screen);
    Screen* prev = GetCurrentScreen();
    if (newScreen) m_screenStack.emplace_back(newScreen);
    if (pushBehind && prev && newScreen) newScreen->transform()->SetSiblingIndex(prev->transform()->GetSiblingIndex());
    DoScreenSwap(prev, newScreen);
    return newScreen;
}

Screen* ScreenManager::ReplaceScreen(const engine::Prefab& screen, bool pushBehind) {
    Screen* newScreen = CreateScreen(screen);
    Screen* prev = GetCurrentScreen();
    if (!m_screenStack.empty()) m_screenStack.pop_back();
    if (pushBehind && prev && newScreen) newScreen->transform()->SetSiblingIndex(prev->transform()->GetSiblingIndex());
    if (prev) m_screensToDestory.emplace_back(prev);
    if (newScreen) m_screenStack.emplace_back(newScreen);
    DoScreenSwap(prev, newScreen);
    return newScreen;
}

void ScreenManager::PopScreen() {
    if (m_screenStack.empty()) return;
    Screen* popped = m_screenStack.back().Get();
    m_screenStack.pop_back();
    if (popped) m_screensToDestory.emplace_back(popped);
    DoScreenSwap(popped, GetCurrentScreen());
}

void ScreenManager::DoScreenSwap(Screen* prevScreen, Screen* /*newScreen*/) {
    if (prevScreen) prevScreen->gameObject()->SetActive(false);
    for (auto& ref : m_screensToDestory)
        if (Screen* s = ref.Get()) engine::Destroy(s->gameObject());
    m_screensToDestory.clear();
}

} // namespace UI
