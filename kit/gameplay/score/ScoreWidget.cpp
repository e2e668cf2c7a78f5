/*
 * Draws the score manager's numbers into optional texts, with m_where deciding how. Start
 * subscribes and does the first Init; later enables and placement changes run Init again. For
 * GAMEOVER, Init compares the finished run with the records, sets the tags, and only then lets the
 * manager store the run.
 */
#include "kit/gameplay/score/ScoreWidget.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "kit/gameplay/utils/KitSounds.h"
#include "kit/gameplay/score/ScoreManager.h"

namespace VTGameplay {

void ScoreWidget::Reflect(engine::TypeBuilder<ScoreWidget>& t) {
    t.Field("m_where", &ScoreWidget::m_where)
        .Field("m_score", &ScoreWidget::m_score)
        .Field("m_bestScore", &ScoreWidget::m_bestScore)
        .Field("m_sessionBestScore", &ScoreWidget::m_sessionBestScore)
        .Field("m_suffix", &ScoreWidget::m_suffix)
        .Field("m_bestTag", &ScoreWidget::m_bestTag)
        .Field("m_dailyBestTag", &ScoreWidget::m_dailyBestTag)
        .Field("m_toDisableOnBest", &ScoreWidget::m_toDisableOnBest)
        .Field("m_toDisableOnSessionBest", &ScoreWidget::m_toDisableOnSessionBest);
}

void ScoreWidget::Start() {
    if (m_where == GAME) ScoreManager::ScoreChanged.Subscribe({this, &ScoreWidget::SetScore});
    ScoreManager::PlacementChanged.Subscribe({this, &ScoreWidget::Init});
    // Remembered so that OnDestroy skips unsubscribing for a widget destroyed before its Start
    // ran.
    m_subscribed = true;
    Init();
    // Set last, so an OnEnable that comes before Start does not run Init, which for GAMEOVER would
    // already close the run.
    m_started = true;
}

void ScoreWidget::OnEnable() {
    // The first showing is Start's; every later one re-reads the scores.
    if (m_started) Init();
}

void ScoreWidget::OnDestroy() {
    if (!m_subscribed) return;
    if (m_where == GAME) ScoreManager::ScoreChanged.Unsubscribe({this, &ScoreWidget::SetScore});
    ScoreManager::PlacementChanged.Unsubscribe({this, &ScoreWidget::Init});
}

void ScoreWidget::Init() {
    ScoreManager* manager = ScoreManager::Instance();
    if (!manager) return;
    if (m_where != GAMEOVER) {
        SetScore(0);
        SetBestScore(manager->BestScore());
        SetSessionScore(manager->BestSessionScore());
        return;
    }
    // These copies must be taken before UpdateScores, which raises the records and sets the
    // manager's score to 0.
    const int score = manager->Score();
    const int best = manager->BestScore();
    const int sessionBest = manager->BestSessionScore();
    // Strictly greater, so equalling the best is no record.
    const bool newRecord = score > best;
    if (engine::GameObject* tag = m_bestTag.Get()) tag->SetActive(newRecord);
    if (newRecord) KitSounds::PlayNewRecord();
    // The session tag gives way to the record tag. With a best of 100, a session best of 60 and a
    // score of 80, only the session tag shows.
    if (engine::GameObject* tag = m_dailyBestTag.Get()) tag->SetActive(!newRecord && score > sessionBest);
    for (const auto& ref : m_toDisableOnBest)
        if (engine::GameObject* go = ref.Get()) go->SetActive(!newRecord);
    // Unlike the tag above, these objects depend on the session best alone, so they are also
    // hidden when a new record beats it.
    for (const auto& ref : m_toDisableOnSessionBest)
        if (engine::GameObject* go = ref.Get()) go->SetActive(score <= sessionBest);
    // Closes the run only after the comparisons; the texts below use the copies and so still show
    // the old records.
    manager->UpdateScores();
    SetScore(score);
    SetBestScore(best);
    SetSessionScore(sessionBest);
}

void ScoreWidget::SetNumber(engine::Text* text, int value) const {
    // An unassigned text arrives here as null and is skipped; the suffix follows all three
    // numbers.
    if (text) text->SetText(std::to_string(value) + m_suffix);
}

void ScoreWidget::SetScore(int score) { SetNumber(m_score.Get(), score); }
void ScoreWidget::SetBestScore(int score) { SetNumber(m_bestScore.Get(), score); }
void ScoreWidget::SetSessionScore(int score) { SetNumber(m_sessionBestScore.Get(), score); }

} // namespace VTGameplay
