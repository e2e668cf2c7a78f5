#pragma once
#include <string>

#include "engine/runtime/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/ui/Screen.h"
#include "kit/gameplay/input/TouchArea.h"

/// The screen before a drive: shows the level number and starts the drive on the first press
/// of the touch area. The truck starts at once; the screen plays its "StartOut" animation and
/// the gameplay screen replaces it when that is over.
///
/// The caption says what the level asks (the truck's or the train's), and only the upgrade cards
/// that change the level in play are on sale, in one row centred m_cardSpacing apart.
class StartScreen : public UI::Screen {
public:
    static constexpr const char* START_OUT_STATE = "StartOut";

    static void Reflect(engine::TypeBuilder<StartScreen>& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Sends GameStarted at once; the gameplay screen follows the leaving animation.
    void StartGame();

    /// "LEVEL n" for the saved level number n - 1.
    const std::string& LevelLabel() const { return m_levelLabel; }
    bool GameHasStarted() const { return m_gameStarted; }
    void Update() override;

private:
    void OnTouch(VTGameplay::TouchArea::PressType pressType);
    void OnStartOutComplete();
    engine::Coroutine ReplaceNextFrame();

    void ShowWhatTheLevelAsks();

    engine::Ref<engine::Text> m_levelNumberText;
    engine::Ref<engine::Text> m_captionText;
    std::string m_truckCaption = "DELIVER THE CARGO";
    std::string m_trainCaption = "DRIVE THE TRAIN TO THE STATION";
    float m_cardSpacing = 300.0f;
    int m_captionFontSize = 0; // the template's size, the largest the caption is drawn
    std::string m_levelLabel;
    bool m_gameStarted = false;
};
