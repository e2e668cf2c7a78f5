/*
 * Ties a player's score to the shared ranking: creation and destruction add and remove it, and
 * both point setters store the new total before asking for a re-sort.
 */
#include "kit/gameplay/ranking/RankedPlayer.h"

#include "engine/assets/TypeRegistry.h"
#include "kit/gameplay/ranking/Ranking.h"

namespace VTGameplay {

void RankedPlayer::Reflect(engine::TypeBuilder<RankedPlayer>& t) {
    t.Field("m_points", &RankedPlayer::m_points)
        .Field("m_name", &RankedPlayer::m_name)
        .Field("m_isLocalPlayer", &RankedPlayer::m_isLocalPlayer);
}

void RankedPlayer::Awake() { Ranking::RegisterElement(this); }

// The ranking holds bare pointers, so the entry has to go before this object does.
void RankedPlayer::OnDestroy() { Ranking::DeregisterElement(this); }

void RankedPlayer::Init(const std::string& name, bool isLocal) {
    m_name = name;
    m_isLocalPlayer = isLocal;
    m_points = 0;
}

void RankedPlayer::AddPoints(int points) {
    m_points += points;
    Ranking::ScoreChanged();
}

void RankedPlayer::SetPoints(int points) {
    m_points = points;
    Ranking::ScoreChanged();
}

} // namespace VTGameplay
