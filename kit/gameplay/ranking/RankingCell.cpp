/*
 * Fills one row's texts and colours from values passed in; it keeps no link to the player, so a
 * later change needs another call to Init.
 */
#include "kit/gameplay/ranking/RankingCell.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace VTGameplay {

void RankingCell::Reflect(engine::TypeBuilder<RankingCell>& t) {
    t.Field("m_pointsSuffix", &RankingCell::m_pointsSuffix)
        .Field("m_pointsPrefix", &RankingCell::m_pointsPrefix)
        .Field("m_renderer", &RankingCell::m_renderer)
        .Field("m_name", &RankingCell::m_name)
        .Field("m_points", &RankingCell::m_points)
        .Field("m_position", &RankingCell::m_position)
        .Field("m_colorLocalPlayerDifferent", &RankingCell::m_colorLocalPlayerDifferent)
        .Field("m_otherColor", &RankingCell::m_otherColor)
        .Field("m_playerColor", &RankingCell::m_playerColor)
        .Field("m_colorWinningPositions", &RankingCell::m_colorWinningPositions)
        .Field("m_firstColor", &RankingCell::m_firstColor)
        .Field("m_secondColor", &RankingCell::m_secondColor)
        .Field("m_thirdColor", &RankingCell::m_thirdColor)
        .Field("m_normalColor", &RankingCell::m_normalColor);
}

// Each reference is optional, and an unset one skips only its own part.
void RankingCell::Init(const std::string& name, int points, int position, bool isPlayer) {
    if (engine::Text* text = m_name.Get()) text->SetText(name);
    // With the default affixes, 120 points read "$120pts".
    if (engine::Text* text = m_points.Get()) text->SetText(m_pointsPrefix + std::to_string(points) + m_pointsSuffix);
    // The colour is set for both cases, so refilling a cell for another player also clears the
    // local player's colour.
    if (m_colorLocalPlayerDifferent)
        if (engine::Image* image = m_renderer.Get()) image->SetColor(isPlayer ? m_playerColor : m_otherColor);
    engine::Text* positionText = m_position.Get();
    // Only position work follows, so leaving here loses nothing else.
    if (!positionText) return;
    positionText->SetText(std::to_string(position + 1));
    if (m_colorWinningPositions) {
        // Positions 0, 1 and 2 take the three winning colours; position 3, shown as "4", and those
        // after it take the normal one.
        const engine::Color colour = position == 0   ? m_firstColor
                                     : position == 1 ? m_secondColor
                                     : position == 2 ? m_thirdColor
                                                     : m_normalColor;
        positionText->SetColor(colour);
    }
}

} // namespace VTGameplay
