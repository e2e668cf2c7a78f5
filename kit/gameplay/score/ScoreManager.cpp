/*
 * Tracks the running score beside two records for the current placement, one stored in the
 * preferences and one held in a map. Init and ChangePlacement load all three numbers through
 * InitScores, and UpdateScores writes a finished run back into the records.
 */
#include "kit/gameplay/score/ScoreManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"

namespace VTGameplay {

void ScoreManager::Reflect(engine::TypeBuilder<ScoreManager>& t) {
    t.Field("m_scorePlacement", &ScoreManager::m_scorePlacement);
}

void ScoreManager::Init() { InitScores(); }

void ScoreManager::InitScores() {
    m_score = 0;
    auto it = m_sessionScoreSave.find(m_scorePlacement);
    // A placement with no finished record in this session starts from 0.
    m_bestSessionScore = it != m_sessionScoreSave.end() ? it->second : 0;
    m_bestScore = engine::PlayerPrefs::GetInt(BestScoreKey(m_scorePlacement), 0);
}

void ScoreManager::ChangePlacement(const std::string& placement) {
    if (placement == m_scorePlacement) return;
    // The name must change before InitScores runs, because it is the key for both lookups. The
    // running score is dropped without a ScoreChanged event.
    m_scorePlacement = placement;
    InitScores();
    SendPlacementChangedChangedEvent();
}

void ScoreManager::AddScore(int score) {
    m_score += score;
    SendScoreChangedEvent(m_score);
}

void ScoreManager::SetScore(int score) {
    if (score == m_score) return;
    m_score = score;
    SendScoreChangedEvent(m_score);
}

void ScoreManager::UpdateScores() {
    // The two records are judged separately: a score of 105 against a best of 200 and a session
    // best of 90 updates only the session best. A tie writes nothing.
    if (m_score > m_bestScore) {
        m_bestScore = m_score;
        engine::PlayerPrefs::SetInt(BestScoreKey(m_scorePlacement), m_bestScore);
    }
    if (m_score > m_bestSessionScore) {
        m_bestSessionScore = m_score;
        m_sessionScoreSave[m_scorePlacement] = m_score;
    }
    m_score = 0;
}

int ScoreManager::GetBestScore(const std::string& placement) const {
    // The in-memory best answers for the current placement; other names are read from the
    // preferences, with 0 when nothing is stored.
    if (placement.empty() || placement == m_scorePlacement) return m_bestScore;
    return engine::PlayerPrefs::GetInt(BestScoreKey(placement), 0);
}

} // namespace VTGameplay
