#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/ui/PopUpBase.h"

/// The while-you-were-away pop-up: shows the coins earned while the game was not in use and
/// pays them into the bank when the player collects. Closing it any other way forfeits them.
class OfflineEarningsScreen : public VTCore::UI::PopUpBase {
public:
    static constexpr const char* PREFAB_PATH = "Prefabs/Popups/WhileYouWereAway";

    static void Reflect(engine::TypeBuilder<OfflineEarningsScreen>& t);

    /// Sets the amount offered and shows it as "$" and the amount with thousands grouped.
    void Configure(int amount);
    /// Template button: pays the amount (when above 0), then closes. Only the first press pays.
    void OnCollectPressed();

    int Amount() const { return m_amount; }

private:
    engine::Ref<engine::Text> m_amountUI;
    engine::Ref<engine::Button> m_continueButton;
    int m_amount = 0;
};
