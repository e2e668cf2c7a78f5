/*
 * Keeps a money label in step with the Wallet by running the shown value after the real one.
 * Wallet changes arrive through a subscription and set the target in SetValue; DisplayLoop closes
 * the gap with NextStep and redraws through Show. The subscription lasts from Awake to OnDestroy,
 * while the loop runs only when the component is enabled.
 */
#include "game/ui/CoinWidget.h"

#include <algorithm>

#include "core/utils/NumberFormat.h"
#include "engine/assets/FieldCodec.h"
#include "game/audio/GameSounds.h"
#include "game/economy/Wallet.h"

namespace VTGameplay {

void CoinWidget::Reflect(engine::TypeBuilder<CoinWidget>& t) {
    t.Field("m_currentMoney", &CoinWidget::m_currentMoney)
        .Field("m_currencySuffix", &CoinWidget::m_currencySuffix)
        .Field("m_currencyPrefix", &CoinWidget::m_currencyPrefix)
        .Field("m_valueInterpSpeed", &CoinWidget::m_valueInterpSpeed)
        .Field("m_valueDelay", &CoinWidget::m_valueDelay);
}

int64_t CoinWidget::NextStep(int64_t follow, int64_t target) {
    if (follow == target) return follow;
    // The gap is taken as a wide difference so that the ends of the long range cannot overflow.
    const __int128 diff = static_cast<__int128>(target) - follow;
    // Division truncates towards zero, so gaps of 3 or less need the fixed step of 1 or they would
    // never close. From 0 to 10 the values are 2, 4, 5, 6, 7, 8, 9, 10.
    __int128 step = diff > 3 || diff < -3 ? diff / 4 : (diff > 0 ? 1 : -1);
    return static_cast<int64_t>(follow + step);
}

void CoinWidget::Awake() {
    Wallet::MoneyChanged().Subscribe({this, &CoinWidget::OnMoneyChanged});
    SetValue(Wallet::Money(), false);
}

void CoinWidget::OnEnable() {
    // A display switched off and shown again counts on from where it was.
    m_loop = StartCoroutine(DisplayLoop());
}

// Only the loop stops; the target still follows the Wallet while the display is off.
void CoinWidget::OnDisable() {
    if (m_loop) StopCoroutine(m_loop);
    m_loop = {};
}

void CoinWidget::OnDestroy() { Wallet::MoneyChanged().Unsubscribe({this, &CoinWidget::OnMoneyChanged}); }

void CoinWidget::OnMoneyChanged(int64_t money) { SetValue(money, true); }

void CoinWidget::SetValue(int64_t newValue, bool animate) {
    int64_t shown;
    if (!animate) {
        shown = newValue;
        m_followValue = newValue;
    } else if (newValue == m_value) {
        shown = m_followValue;
    } else {
        // A new target first completes the previous count: showing 40 on the way to 100, a change
        // to 150 jumps to 100 and counts on from there.
        m_followValue = m_value;
        shown = m_followValue;
    }
    m_value = newValue;
    Show(shown);
}

void CoinWidget::Show(int64_t shown) {
    m_shownText = m_currencyPrefix + VTCore::Utils::GroupThousands(shown) + m_currencySuffix;
    if (engine::Text* text = m_currentMoney.Get()) {
        text->SetText(m_shownText);
        FitToBox(text);
    }
}

void CoinWidget::FitToBox(engine::Text* text) {
    if (m_fullFontSize <= 0) m_fullFontSize = text->fontSize();
    // Measured from the full size each time, so a shorter number grows back after a long one.
    text->SetFontSize(m_fullFontSize);
    const float room = text->rectTransform()->rect().width;
    const float need = text->preferredSize().x;
    if (room <= 0.0f || need <= room) return;
    // A first estimate by proportion: size 40 needing 200 in a box of 150 gives 30.
    text->SetFontSize(std::max(1, static_cast<int>(m_fullFontSize * room / need)));
    // Glyph widths do not scale exactly with the size: step down until it fits.
    while (text->fontSize() > 1 && text->preferredSize().x > room) text->SetFontSize(text->fontSize() - 1);
}

engine::Coroutine CoinWidget::DisplayLoop() {
    for (;;) {
        // The tick sounds only for a step that changes the value, so a settled display is silent.
        if (m_followValue != m_value) {
            m_followValue = NextStep(m_followValue, m_value);
            Show(m_followValue);
            if (GameSounds* sounds = GameSounds::Current()) sounds->PlayCoinTick();
        }
        co_await engine::WaitForSeconds(m_valueDelay);
    }
}

} // namespace VTGameplay
