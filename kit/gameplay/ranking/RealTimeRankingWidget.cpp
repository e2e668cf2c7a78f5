/*
 * Mirrors the shared ranking into a fixed set of rows. Awake subscribes to the ranking's change
 * event and fills the rows once; from then on each event runs UpdateScore, which rewrites the rows
 * from the list and keeps no state of its own between runs. The row lists are parallel: index i in
 * each belongs to the ranking's entry i. OnDestroy ends the subscription.
 */
#include "kit/gameplay/ranking/RealTimeRankingWidget.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/gameplay/ranking/RankedPlayer.h"
#include "kit/gameplay/ranking/Ranking.h"

namespace VTGameplay {

void RealTimeRankingWidget::Reflect(engine::TypeBuilder<RealTimeRankingWidget>& t) {
    t.Field("m_pointsSuffix", &RealTimeRankingWidget::m_pointsSuffix)
        .Field("m_rankingRenderers", &RealTimeRankingWidget::m_rankingRenderers)
        .Field("m_rankingNames", &RealTimeRankingWidget::m_rankingNames)
        .Field("m_rankingPoints", &RealTimeRankingWidget::m_rankingPoints)
        .Field("m_elements", &RealTimeRankingWidget::m_elements)
        .Field("m_extraElement", &RealTimeRankingWidget::m_extraElement)
        .Field("m_rankingExtraRenderer", &RealTimeRankingWidget::m_rankingExtraRenderer)
        .Field("m_rankingExtraName", &RealTimeRankingWidget::m_rankingExtraName)
        .Field("m_rankingExtraPoints", &RealTimeRankingWidget::m_rankingExtraPoints)
        .Field("m_extraRank", &RealTimeRankingWidget::m_extraRank)
        .Field("m_colorLocalPlayerDifferent", &RealTimeRankingWidget::m_colorLocalPlayerDifferent)
        .Field("m_otherColor", &RealTimeRankingWidget::m_otherColor)
        .Field("m_playerColor", &RealTimeRankingWidget::m_playerColor)
        .Field("m_otherPlayerTextColour", &RealTimeRankingWidget::m_otherPlayerTextColour)
        .Field("m_playerTextColour", &RealTimeRankingWidget::m_playerTextColour);
}

void RealTimeRankingWidget::Awake() {
    Ranking::RankingChanged.Subscribe({this, &RealTimeRankingWidget::UpdateScore});
    // Shows the list as it stands, since the next event comes only with a later re-sort.
    UpdateScore();
}

void RealTimeRankingWidget::OnDestroy() {
    // The event is static and outlives this widget; the pair must match the one given in Awake, or
    // a later re-sort would call into a destroyed object.
    Ranking::RankingChanged.Unsubscribe({this, &RealTimeRankingWidget::UpdateScore});
}

namespace {

// The lists are separate fields and may be shorter than m_elements; a missing entry and an unset
// reference both come back as null, which callers skip.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

} // namespace

void RealTimeRankingWidget::UpdateScore() {
    const std::vector<RankedPlayer*>& ranking = Ranking::RankedPlayers();
    bool playerShown = false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const bool present = i < ranking.size();
        // With three rows and two players, the third row is hidden and its texts keep their old
        // content.
        if (engine::GameObject* row = m_elements[i].Get()) row->SetActive(present);
        if (!present) continue;
        const RankedPlayer* player = ranking[i];
        const bool local = player->IsLocalPlayer();
        if (engine::Text* name = At(m_rankingNames, i)) {
            if (m_colorLocalPlayerDifferent) name->SetColor(local ? m_playerTextColour : m_otherPlayerTextColour);
            name->SetText(player->Name());
        }
        if (engine::Text* points = At(m_rankingPoints, i))
            points->SetText(std::to_string(player->Points()) + m_pointsSuffix);
        if (m_colorLocalPlayerDifferent)
            if (engine::Image* image = At(m_rankingRenderers, i)) image->SetColor(local ? m_playerColor : m_otherColor);
        // Whether rows are coloured or not, a player in the rows needs no extra row.
        playerShown = playerShown || local;
    }

    engine::GameObject* extra = m_extraElement.Get();
    if (!extra) return;
    if (playerShown) {
        extra->SetActive(false);
        return;
    }
    extra->SetActive(true);
    // The rows held no local player, so the search starts just past them: with three rows and the
    // player at index 4, the rank reads "4".
    for (size_t i = m_elements.size(); i < ranking.size(); ++i) {
        if (!ranking[i]->IsLocalPlayer()) continue;
        if (engine::Text* name = m_rankingExtraName.Get()) name->SetText(ranking[i]->Name());
        if (engine::Text* points = m_rankingExtraPoints.Get())
            points->SetText(std::to_string(ranking[i]->Points()) + m_pointsSuffix);
        if (engine::Text* rank = m_extraRank.Get()) rank->SetText(std::to_string(i));
        return;
    }
    // Reached when no listed player is local; the name and points texts stay as they were.
    if (engine::Text* rank = m_extraRank.Get()) rank->SetText("0");
}

} // namespace VTGameplay
