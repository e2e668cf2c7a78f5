#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/ui/Screen.h"

/// The screen shown when all cargo has been lost: what the drive would have earned (the share
/// of the track driven times the level's coin value; not paid), and a restart of the same level
/// straight into driving.
class EmptyTruckScreen : public UI::Screen {
public:
    static void Reflect(engine::TypeBuilder<EmptyTruckScreen>& t);

    void Config();
    /// Clears the game manager's completed flag, then restarts. Only the first press counts.
    void RestartLevel();

    int64_t MoneyEarnt() const { return m_moneyEarnt; }
    const std::string& EarningsText() const { return m_shownAmount; }

private:
    engine::Ref<engine::Text> m_earningsText;
    int64_t m_moneyEarnt = 0;
    std::string m_shownAmount;
    bool m_restarted = false;
};
