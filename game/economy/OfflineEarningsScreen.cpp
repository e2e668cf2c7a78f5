/*
 * Offers an amount of coins and pays it into the wallet when the player collects. Configure must
 * run before the press, since the amount is 0 until then.
 */
#include "game/economy/OfflineEarningsScreen.h"

#include "core/utils/NumberFormat.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "game/economy/Wallet.h"

void OfflineEarningsScreen::Reflect(engine::TypeBuilder<OfflineEarningsScreen>& t) {
    t.Base<VTCore::UI::PopUpBase>()
        .Field("m_amountUI", &OfflineEarningsScreen::m_amountUI)
        .Field("m_continueButton", &OfflineEarningsScreen::m_continueButton)
        .Method("OnCollectPressed", &OfflineEarningsScreen::OnCollectPressed);
}

void OfflineEarningsScreen::Configure(int amount) {
    m_amount = amount;
    // Only the display depends on the label; the amount is already stored and is paid even without
    // one.
    if (engine::Text* text = m_amountUI.Get()) text->SetText("$" + VTCore::Utils::GroupThousands(amount));
}

void OfflineEarningsScreen::OnCollectPressed() {
    // Presses after the first (while the outro plays) must not pay again.
    if (IsClosing() || IsDestroying()) return;
    Wallet::CollectReward(m_amount);
    Close();
}
