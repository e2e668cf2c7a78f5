#include "game/ui/CargoCountUpBar.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "game/flow/LevelView.h"

void CargoCountUpBar::Reflect(engine::TypeBuilder<CargoCountUpBar>& t) {
    t.Field("m_animator", &CargoCountUpBar::m_animator)
        .Field("m_progressBar", &CargoCountUpBar::m_progressBar)
        .Field("m_percentageText", &CargoCountUpBar::m_percentageText);
}

namespace {
// A level whose vehicle carried no cargo at all (the train) has no share to show: a "0 %"
// would read as a failed delivery.
bool NoCargoThisLevel() {
    const LevelView* flow = LevelView::Existing();
    return flow && flow->HasCargo() && flow->CargoLoaded() == 0;
}
} // namespace

void CargoCountUpBar::Awake() {
    // Set up when created, not when first run: the screen may be drawn once in between, and
    // the template's full bar would flash before the count starts from 0.
    if (NoCargoThisLevel()) {
        gameObject()->SetActive(false);
        return;
    }
    if (engine::RectTransform* bar = m_progressBar.Get()) m_initialProgressBarWidth = bar->rect().width;
    m_shownShare = 0.0f;
    Show(0.0f);
}

void CargoCountUpBar::Start() {
    if (NoCargoThisLevel()) {
        gameObject()->SetActive(false);
        return;
    }
    StartCoroutine(CountUp());
}

std::string CargoCountUpBar::PercentageText(float p) {
    // Rounded half away from zero, as a fixed-point format with no decimals does.
    double percent = std::isfinite(p) ? std::round(static_cast<double>(p) * 100.0) : 0.0;
    if (percent == 0.0) percent = 0.0; // no "-0%"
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
        const LevelView* flow = LevelView::Existing();
        const bool cargo = flow && flow->HasCargo();
        const float target = cargo ? flow->CargoDeliveredShareOfLoad() : 0.0f;
        // Counts up towards the share, and follows it down at once (a share never drops in play).
        const float step = engine::Time::deltaTime() / COUNT_UP_SECONDS;
        m_shownShare = std::min(target, m_shownShare + step);
        Show(m_shownShare);
        if ((!cargo || flow->CargoDeliveryIsComplete()) && m_shownShare >= target) {
            if (engine::Animator* animator = m_animator.Get()) animator->Play(INTRO_STATE, -1, 0.0f);
            co_return;
        }
        co_await engine::NextFrame();
    }
}
