/*
 * Displays the earnings of a failed drive and turns a press into a restart of the level.
 */
#include "game/ui/EmptyTruckScreen.h"

#include "engine/assets/FieldCodec.h"
#include "game/economy/Wallet.h"
#include "game/flow/LevelView.h"
#include "game/flow/GameplayEvents.h"

void EmptyTruckScreen::Reflect(engine::TypeBuilder<EmptyTruckScreen>& t) {
    t.Base<UI::Screen>()
        .Field("m_earningsText", &EmptyTruckScreen::m_earningsText)
        .Method("RestartLevel", &EmptyTruckScreen::RestartLevel);
}

void EmptyTruckScreen::Config() {
    // Read once, so the label and MoneyEarnt keep the same amount afterwards.
    m_moneyEarnt = Wallet::EmptyTruckEarningsNow();
    m_shownAmount = "$" + std::to_string(m_moneyEarnt);
    if (engine::Text* label = m_earningsText.Get()) label->SetText(m_shownAmount);
}

void EmptyTruckScreen::RestartLevel() {
    if (m_restarted) return;
    // Set before the calls below, so a repeated press cannot send a second restart event.
    m_restarted = true;
    if (LevelView* gm = LevelView::Instance()) gm->CompletedLevel(false);
    GameplayEvents::SendRestartGameEvent();
}
