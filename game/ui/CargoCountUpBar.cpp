#include "game/ui/CargoCountUpBar.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "game/cargo/CargoManager.h"

void CargoCountUpBar::Reflect(engine::TypeBuilder<CargoCountUpBar>& t) {
    t.Field("m_animator", &CargoCountUpBar::m_animator)
        .Field("m_progressBar", &CargoCountUpBar::m_progressBar)
        .Field("m_percentageText", &CargoCountUpBar::m_percentageText);
}

void CargoCountUpBar::Start() {
    // A level whose vehicle carried no cargo at all (the train) has no share to show: a
    // "0 %" would read as a failed delivery.
    if (CargoManager::HasInstance() && CargoManager::Instance()->RegisteredCount() == 0) {
        gameObject()->SetActive(false);
        return;
    }
    if (engine::RectTransform* bar = m_progressBar.Get()) m_initialProgressBarWidth = bar->rect().width;
    StartCoroutine(CountUp());
}

std::string CargoCountUpBar::PercentageText(float p) {
    // Rounded half away from zero, as a fixed-point format with no decimals does.
    double percent = std::isfinite(p) ? std::round(static_cast<double>(p) * 100.0) : 0.0;
    if (percent == 0.0) percent = 0.0;  // no "-0%"
    return std::to_string(static_cast<long long>(percent)) + "%";
}

void CargoCountUpBar::Show(float p) {
    if (engine::RectTransform* bar = m_progressBar.Get()) {
        float width = MIN_WIDTH + std::clamp(p, 0.0f, 1.0f) * (m_initialProgressBarWidth - MIN_WIDTH);
        bar->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::HORIZONTAL, width);
    }
    if (engine::Text* text = m_percentageText.Get()) text->SetText(PercentageText(p));
}

engine::Coroutine CargoCountUpBar::CountUp() {
    for (;;) {
        CargoManager* cargo = CargoManager::Instance();
        // The final share is shown before the intro: a screen opened after the tot-up would
        // otherwise keep whatever its template showed.
        if (cargo) Show(cargo->PercentageOfItemsThatHaveBeenDelivered());
        if (!cargo || cargo->ItemDeliveryIsComplete()) {
            if (engine::Animator* animator = m_animator.Get()) animator->Play(INTRO_STATE, -1, 0.0f);
            co_return;
        }
        co_await engine::NextFrame();
    }
}
