#include "kit/gameplay/ranking/RankingWidget.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "kit/gameplay/ranking/RankedPlayer.h"
#include "kit/gameplay/ranking/Ranking.h"
#include "kit/gameplay/ranking/RankingCell.h"

namespace VTGameplay {

void RankingWidget::Reflect(engine::TypeBuilder<RankingWidget>& t) {
    t.Field("m_cellModel", &RankingWidget::m_cellModel).Field("m_layout", &RankingWidget::m_layout);
}

void RankingWidget::Start() {
    RankingCell* model = m_cellModel.Get();
    engine::Transform* layout = m_layout.Get();
    if (!model || !layout) return;
    // A copy of the list: making cells runs their Awake, which must not disturb the walk.
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    for (size_t i = 0; i < players.size(); ++i) {
        RankingCell* cell = engine::Instantiate(model, layout);
        if (!cell) continue;
        cell->gameObject()->SetActive(true);
        // The engine has no layout groups: rows stack downwards by the cell's own height.
        if (auto* rect = cell->GetComponent<engine::RectTransform>()) {
            glm::vec2 p = rect->anchoredPosition();
            rect->SetAnchoredPosition({p.x, p.y - static_cast<float>(i) * rect->sizeDelta().y});
        }
        cell->Init(players[i]->Name(), players[i]->Points(), static_cast<int>(i), players[i]->IsLocalPlayer());
    }
}

} // namespace VTGameplay
