#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

/// A bar and a percentage that count up the share of the level's cargo delivered into the bin:
/// from 0 on the first frame towards the share delivered so far, at most a full bar in
/// COUNT_UP_SECONDS, so a screen opened after the delivery still counts up to its share. When the
/// delivery's tot-up is complete and the count has reached it, the "percentageIntro" state plays.
/// The bar's width in the template is 100 %; it never drops below MIN_WIDTH, so an empty share
/// still shows a stub.
class CargoCountUpBar : public engine::Component {
public:
    static constexpr float MIN_WIDTH = 51.0f;
    static constexpr const char* INTRO_STATE = "percentageIntro";
    /// Seconds the count takes from 0 to a full bar.
    static constexpr float COUNT_UP_SECONDS = 1.0f;

    static void Reflect(engine::TypeBuilder<CargoCountUpBar>& t);

    void Awake() override;
    void Start() override;

    /// Sets the bar and the text for a delivered share p (a fraction; clamped for the bar).
    void Show(float p);
    /// The share on display now (0 until the count starts).
    float ShownShare() const { return m_shownShare; }
    /// "<p × 100, no decimals>%".
    static std::string PercentageText(float p);

private:
    engine::Coroutine CountUp();

    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::RectTransform> m_progressBar;
    engine::Ref<engine::Text> m_percentageText;
    float m_initialProgressBarWidth = 0.0f;
    float m_shownShare = 0.0f;
};
