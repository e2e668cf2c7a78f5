#include "game/economy/OfflineEarningsScreen.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "savedata/SimpleBank.h"
#include "savedata/Vantor.h"

void OfflineEarningsScreen::Reflect(engine::TypeBuilder<OfflineEarningsScreen>& t) {
    t.Base<VTCore::UI::PopUpBase>()
        .Field("m_amountUI", &OfflineEarningsScreen::m_amountUI)
        .Field("m_continueButton", &OfflineEarningsScreen::m_continueButton)
        .Method("OnCollectPressed", &OfflineEarningsScreen::OnCollectPressed);
}

std::string OfflineEarningsScreen::FormatGrouped(int64_t value) {
    // Digits of the magnitude, taken as unsigned so the lowest long has one too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void OfflineEarningsScreen::Configure(int amount) {
    m_amount = amount;
    if (engine::Text* text = m_amountUI.Get()) text->SetText("$" + FormatGrouped(amount));
}

void OfflineEarningsScreen::OnCollectPressed() {
    // Presses after the first (while the outro plays) must not pay again.
    if (IsClosing() || IsDestroying()) return;
    if (m_amount > 0)
        if (VTGameplay::SimpleBank* bank = VTGameplay::SimpleBank::Instance()) bank->AddMoney(m_amount);
    // Saved at once with the emptied time bank, so a crash neither loses the coins nor offers
    // them again.
    Vantor::Save();
    Close();
}
