#pragma once
#include <string>
#include <vector>

#include "core/BaseBehaviour.h"
#include "engine/math/Color.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
class Image;
} // namespace engine

namespace VTGameplay {

/// A live leaderboard of fixed rows (`m_elements`, best first) refreshed at every ranking
/// change, plus an optional extra row that shows the local player with its rank (counted from
/// 0) when the player is below the rows.
class RealTimeRankingWidget : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<RealTimeRankingWidget>& t);

    void Awake() override;
    void OnDestroy() override;

    void UpdateScore();

private:
    std::string m_pointsSuffix = "pts";
    std::vector<engine::Ref<engine::Image>> m_rankingRenderers;
    std::vector<engine::Ref<engine::Text>> m_rankingNames;
    std::vector<engine::Ref<engine::Text>> m_rankingPoints;
    std::vector<engine::Ref<engine::GameObject>> m_elements;
    engine::Ref<engine::GameObject> m_extraElement;
    engine::Ref<engine::Image> m_rankingExtraRenderer;
    engine::Ref<engine::Text> m_rankingExtraName;
    engine::Ref<engine::Text> m_rankingExtraPoints;
    engine::Ref<engine::Text> m_extraRank;
    bool m_colorLocalPlayerDifferent = true;
    engine::Color m_otherColor = engine::Color::black();
    engine::Color m_playerColor = engine::Color::yellow();
    engine::Color m_otherPlayerTextColour = engine::Color::gray();
    engine::Color m_playerTextColour = engine::Color::black();
};

} // namespace VTGameplay
