#pragma once
#include <cstdint>
#include <string>

#include "engine/assets/TypeBuilder.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace VTGameplay {

/// The money display: shows the bank's money and, when it changes, counts the shown value
/// towards the new amount in steps every m_valueDelay seconds (a quarter of the remaining gap
/// while more than 3 remain, then one by one), up or down. Text: prefix, the value with
/// thousands grouped ("1,234"), suffix. A number too long for the label's box is drawn smaller
/// (never larger than the template's size) so it stays clear of the coin icon beside it.
class CoinWidget : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CoinWidget>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// animate false shows newValue at once; otherwise the display restarts from the previous
    /// target (when the target changes) and counts towards newValue.
    void SetValue(int64_t newValue, bool animate = true);

    int64_t Value() const { return m_value; }
    int64_t FollowValue() const { return m_followValue; }
    /// What the display reads now.
    const std::string& ShownText() const { return m_shownText; }

    /// The next shown value on the way from `follow` to `target`.
    static int64_t NextStep(int64_t follow, int64_t target);

private:
    void OnMoneyChanged(int64_t money);
    void Show(int64_t shown);
    void FitToBox(engine::Text* text);
    engine::Coroutine DisplayLoop();

    engine::Ref<engine::Text> m_currentMoney;
    std::string m_currencySuffix;
    std::string m_currencyPrefix;
    int m_valueInterpSpeed = 4; // kept for content; the step rule uses a fixed quarter
    float m_valueDelay = 0.03f;
    uint64_t m_moneyToAdd = 0;
    int64_t m_value = 0;
    int64_t m_followValue = 0;
    std::string m_shownText;
    int m_fullFontSize = 0; // the template's size, the largest the number is drawn
    engine::CoroutineId m_loop;
};

} // namespace VTGameplay
