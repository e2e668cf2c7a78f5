#pragma once
#include <string>
#include <vector>

#include "core/BaseBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
} // namespace engine

namespace VTGameplay {

/// Shows the score manager's numbers. A GAME widget follows the score as it changes; a
/// GAMEOVER widget closes the run (the manager's UpdateScores) and shows the run's score with
/// the best and session best as they were before it, the record tags and the new-record sound.
/// Every text and tag is optional.
class ScoreWidget : public VTCore::BaseBehaviour {
public:
    enum TYPE { START = 0, GAME = 1, GAMEOVER = 2 };

    static void Reflect(engine::TypeBuilder<ScoreWidget>& t);

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void SetScore(int score);
    void SetBestScore(int score);
    void SetSessionScore(int score);

private:
    void Init();
    void SetNumber(engine::Text* text, int value) const;

    TYPE m_where = START;
    engine::Ref<engine::Text> m_score;
    engine::Ref<engine::Text> m_bestScore;
    engine::Ref<engine::Text> m_sessionBestScore;
    std::string m_suffix;
    engine::Ref<engine::GameObject> m_bestTag;
    engine::Ref<engine::GameObject> m_dailyBestTag;
    std::vector<engine::Ref<engine::GameObject>> m_toDisableOnBest;
    std::vector<engine::Ref<engine::GameObject>> m_toDisableOnSessionBest;
    bool m_started = false;
    bool m_subscribed = false;
};

} // namespace VTGameplay
