/*
 * Keeps the run's players in one list and orders it lazily: joining only marks the ranking as
 * changed, and LateUpdate sorts once per frame, however many changes came before it, then
 * announces the new order. Until that sort, new players wait at the end.
 */
#include "kit/gameplay/ranking/Ranking.h"

#include <algorithm>

#include "engine/runtime/RunContext.h"
#include "kit/gameplay/ranking/RankedPlayer.h"

namespace VTGameplay {

namespace {
// The run's players: a new run starts with none listed.
struct RankedList {
    std::vector<RankedPlayer*> players;
};
} // namespace

std::vector<RankedPlayer*>& Ranking::RankedPlayers() { return engine::RunContext::Current().Get<RankedList>().players; }

void Ranking::RegisterElement(RankedPlayer* player) {
    std::vector<RankedPlayer*>& players = RankedPlayers();
    if (!player || std::find(players.begin(), players.end(), player) != players.end()) return;
    players.push_back(player);
    ScoreChanged();
}

void Ranking::DeregisterElement(RankedPlayer* player) {
    std::vector<RankedPlayer*>& players = RankedPlayers();
    auto it = std::find(players.begin(), players.end(), player);
    // Erasing keeps the others in order, so no re-sort is asked for.
    if (it != players.end()) players.erase(it);
}

void Ranking::ScoreChanged() {
    if (HasInstance()) Instance()->m_scoreChanged = true;
}

int Ranking::CompareNames(const std::string& a, const std::string& b) {
    // Folds ASCII letters only; other bytes compare as unsigned values.
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = fold(static_cast<unsigned char>(a[i])), cb = fold(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // A name that begins the other sorts first: Ann before Anna.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Equal but for case: lower case sorts first.
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] > b[i] ? -1 : 1;
    return 0;
}

// Negative puts x first: more points, then the local player, then names in descending order,
// because the arguments are swapped. With equal points and neither local, Bob comes before Anna.
int Ranking::Compare(const RankedPlayer* x, const RankedPlayer* y) {
    if (x->Points() != y->Points()) return x->Points() > y->Points() ? -1 : 1;
    if (x == y) return 0;
    if (x->IsLocalPlayer() != y->IsLocalPlayer()) return x->IsLocalPlayer() ? -1 : 1;
    return CompareNames(y->Name(), x->Name());
}

void Ranking::LateUpdate() {
    if (!m_scoreChanged) return;
    std::sort(RankedPlayers().begin(), RankedPlayers().end(),
              [](const RankedPlayer* x, const RankedPlayer* y) { return Compare(x, y) < 0; });
    SendRankingChangedEvent();
    m_scoreChanged = false;
}

} // namespace VTGameplay
