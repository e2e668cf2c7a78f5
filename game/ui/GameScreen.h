#pragma once
#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/FuelBar.h"
#include "game/ui/Screen.h"

/// The gameplay screen shown while driving: level label, progress along the track, fuel bar,
/// the out-of-fuel message, and at the end of a level the quick-delivery and fruit-bonus
/// messages. It reads the game manager's queries each frame and changes no game state.
///
/// The cargo counter reads boxes aboard over boxes loaded, in the warning colour once fewer than
/// the two-star share of the level's rules are aboard; it keeps its last
/// reading once the truck has finished, while the delivery empties the container. Every spill
/// pops a "-1" from where the box left (projected onto the screen, kept inside it) that rises and
/// fades over m_lostPopSeconds; spills while it shows add up ("-2").
class LevelView;

class GameScreen : public UI::Screen {
public:
    /// The progress bar never drops below this width (canvas units).
    static constexpr float MIN_PROGRESS_WIDTH = 25.0f;
    static constexpr float DANGER_ALPHA_CHANGE_RATE = 2.0f;
    static constexpr float MAX_VIGNETTE_ALPHA = 0.5f;
    static constexpr float MESSAGE_SECONDS = 2.0f;
    static constexpr float FRUIT_BONUS_DELAY = 0.2f;

    static void Reflect(engine::TypeBuilder<GameScreen>& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Shows a fuel fraction on the fuel bar.
    void DisplayFuelAmount(float fullness);
    /// Shows or hides the fallen-off message; showing it hides the two bonus messages.
    void ShowFallenOffText(bool show);
    /// The two message sequences on their own (show, wait MESSAGE_SECONDS, hide).
    void StartQuickDeliverySequence();
    void StartFruitBonusSequence();

    const std::string& LevelLabel() const { return m_levelLabel; }
    /// "11/12": boxes aboard over boxes loaded.
    static std::string CargoCounterText(int aboard, int loaded);
    /// Whether the counter warns: fewer than `share` of the loaded boxes aboard.
    static bool CargoCounterWarns(int aboard, int loaded, float share);
    float InitialProgressBarWidth() const { return m_initialProgressBarWidth; }
    /// "QUICK 0:12": the quick-delivery time left, in whole seconds rounded up.
    static std::string BonusTimerText(float secondsLeft);

private:
    void OnLevelComplete();
    void OnCargoSpilled(const glm::vec3& where);
    void UpdateCargoCounter(LevelView* gm);
    void UpdateLostPop();
    engine::Coroutine LevelCompleteSequence();
    engine::Coroutine QuickDeliverySequence();
    engine::Coroutine FruitBonusSequence();
    static void SetShown(engine::Component* c, bool shown);
    static void SetShown(engine::GameObject* go, bool shown);

    engine::Ref<FuelBar> m_fuelBar;
    engine::Ref<engine::Text> m_quickDeliveryText;
    engine::Ref<engine::Text> m_fruitBonusText;
    engine::Ref<engine::GameObject> m_fallenOffText;
    engine::Ref<engine::GameObject> m_outOfFuelText;
    engine::Ref<engine::Image> m_vignetteImage;
    engine::Ref<engine::RectTransform> m_progressBar;
    engine::Ref<engine::Text> m_levelNumber;
    engine::Ref<engine::Text> m_accelerationText;
    engine::Ref<engine::Text> m_curvatureText;
    engine::Ref<engine::GameObject> m_cargoTotUpSequence;
    engine::Ref<engine::GameObject> m_bonusTimer; // the quick-delivery time left while driving
    engine::Ref<engine::Text> m_bonusTimerText;
    engine::Ref<engine::GameObject> m_cargoCounter;
    engine::Ref<engine::Text> m_cargoCounterText;
    engine::Ref<engine::RectTransform> m_lostPop;
    engine::Ref<engine::Text> m_lostPopText;
    engine::Color m_cargoColour = engine::Color::white();
    engine::Color m_cargoWarnColour = engine::Color::red();
    float m_lostPopSeconds = 1.0f;
    float m_lostPopRise = 140.0f;          // canvas units over the pop's life
    glm::vec2 m_lostPopOffset{0.0f, 0.0f}; // from the box's place, clear of the truck
    float m_lostPopTimer = -1.0f;          // negative: no pop on show
    int m_lostPopCount = 0;
    glm::vec2 m_lostPopStart{0.0f};
    bool m_showQuickDeliveryText = true;
    float m_dangerAlpha = 0.0f;
    float m_initialProgressBarWidth = 0.0f;
    std::string m_levelLabel;
};
