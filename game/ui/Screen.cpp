#include "game/ui/Screen.h"

#include "engine/assets/FieldCodec.h"
#include "game/ui/ScreenManager.h"

namespace UI {

void Screen::Reflect(engine::TypeBuilder<Screen>& t) {
    t.Field("m_screenID", &Screen::m_screenID)
        .Method("OnBackPressed", &Screen::OnBackPressed)
        .Method("OnBlackClicked", &Screen::OnBlackClicked);
}

void Screen::OnBackPressed() { ScreenManager::Instance()->PopScreen(); }

void Screen::OnBlackClicked() { ScreenManager::Instance()->PopScreen(); }

} // namespace UI
