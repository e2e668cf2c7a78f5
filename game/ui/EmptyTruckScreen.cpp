#include "game/ui/EmptyTruckScreen.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/math/Saturate.h"

#include "game/economy/UpgradeManager.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/Track.h"

void EmptyTruckScreen::Reflect(engine::TypeBuilder<EmptyTruckScreen>& t) {
    t.Base<UI::Screen>()
        .Field("m_earningsText", &EmptyTruckScreen::m_earningsText)
        .Method("RestartLevel", &EmptyTruckScreen::RestartLevel);
}

void EmptyTruckScreen::Config() {
    LevelView* gm = LevelView::Instance();
    UpgradeManager* upgrades = UpgradeManager::Instance();
    // The truck's distance: the empty container ends a truck level only.
    const bool truck = gm && gm->GetTruckController();
    Track* track = Track::Existing();
    const float finish = track ? track->FinishPos() : 0.0f;
    const float share =
        finish > 0.0f && truck ? std::clamp(gm->DistanceTrainHasTravelled() / finish, 0.0f, 1.0f) : 0.0f;
    m_moneyEarnt = engine::Saturate::ToInt32(share * (upgrades ? upgrades->GetLevelCoinValue() : 0.0f));
    m_shownAmount = "$" + std::to_string(m_moneyEarnt);
    if (engine::Text* label = m_earningsText.Get()) label->SetText(m_shownAmount);
}

void EmptyTruckScreen::RestartLevel() {
    if (m_restarted) return;
    m_restarted = true;
    if (LevelView* gm = LevelView::Instance()) gm->CompletedLevel(false);
    GameplayEvents::SendRestartGameEvent();
}
