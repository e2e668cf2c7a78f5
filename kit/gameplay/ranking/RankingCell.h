#pragma once
#include <string>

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

/// One row of a leaderboard list: name, points, position (shown from 1), with optional colours
/// for the local player's row and for the first three positions.
class RankingCell : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<RankingCell>& t);

    /// `position` counts from 0.
    void Init(const std::string& name, int points, int position, bool isPlayer);

private:
    std::string m_pointsSuffix = "pts";
    std::string m_pointsPrefix = "$";
    engine::Ref<engine::Image> m_renderer;
    engine::Ref<engine::Text> m_name;
    engine::Ref<engine::Text> m_points;
    engine::Ref<engine::Text> m_position;
    bool m_colorLocalPlayerDifferent = false;
    engine::Color m_otherColor = engine::Color::black();
    engine::Color m_playerColor = engine::Color::gray();
    bool m_colorWinningPositions = true;
    engine::Color m_firstColor = engine::Color::yellow();
    engine::Color m_secondColor = engine::Color::gray();
    engine::Color m_thirdColor = engine::Color::magenta();
    engine::Color m_normalColor = engine::Color::black();
};

} // namespace VTGameplay
