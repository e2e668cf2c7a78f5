#pragma once
#include <map>
#include <string>

#include "core/utils/MonoSingleton.h"
#include "core/utils/RunEvent.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

/// The run score, the best score per placement (a named high-score table) and the best score of
/// this session. Best scores are kept in the preferences store as the int "bestScore" followed
/// by the placement name; session bests live in memory only.
class ScoreManager : public VTCore::Utils::MonoSingleton<ScoreManager> {
public:
    static constexpr const char* DEFAULT = "Detaulf";
    static constexpr const char* BEST_SCORE = "bestScore";

    /// Raised with the new score whenever the score changes.
    static inline VTCore::Utils::RunEvent<int> ScoreChanged;
    /// Raised after the placement switched (and the scores were re-read for it).
    static inline VTCore::Utils::RunEvent<> PlacementChanged;

    static void Reflect(engine::TypeBuilder<ScoreManager>& t);

    int Score() const { return m_score; }
    int BestScore() const { return m_bestScore; }
    int BestSessionScore() const { return m_bestSessionScore; }
    const std::string& ScorePlacement() const { return m_scorePlacement; }

    void Init() override;
    /// Switches to another high-score table; does nothing when it is the current one.
    void ChangePlacement(const std::string& placement);
    void AddScore(int score);
    /// Raises the event only when the score changes.
    void SetScore(int score);
    /// End of a run: keeps the score as best and session best where it beats them, then starts
    /// the next run at 0 (without an event).
    void UpdateScores();
    /// The best of `placement`; with none (or the current one) the in-memory best.
    int GetBestScore(const std::string& placement = "") const;

    static void SendScoreChangedEvent(int score) { ScoreChanged.Invoke(score); }
    static void SendPlacementChangedChangedEvent() { PlacementChanged.Invoke(); }

    /// The preferences key of a placement's best score.
    static std::string BestScoreKey(const std::string& placement) { return BEST_SCORE + placement; }

private:
    void InitScores();

    int m_score = 0;
    int m_bestScore = 0;
    int m_bestSessionScore = 0;
    std::string m_scorePlacement = DEFAULT;
    std::map<std::string, int> m_sessionScoreSave;
};

} // namespace VTGameplay
