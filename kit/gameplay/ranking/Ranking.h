#pragma once
#include <string>
#include <vector>

#include "core/utils/MonoSingleton.h"
#include "core/utils/RunEvent.h"

namespace VTGameplay {

class RankedPlayer;

/// The one shared leaderboard. Every RankedPlayer joins it; after points change, the instance
/// re-sorts it once, after all of the frame's updates, and raises RankingChanged. Without an
/// instance nothing is re-sorted (ScoreChanged does not create one).
///
/// The list refers to players, it does not own them: a player leaves it when destroyed.
class Ranking : public VTCore::Utils::MonoSingleton<Ranking> {
public:
    /// Raised after each re-sort.
    static inline VTCore::Utils::RunEvent<> RankingChanged;

    /// The shared list, best first after the latest re-sort.
    static std::vector<RankedPlayer*>& RankedPlayers();
    /// Appends a player not yet listed and asks for a re-sort.
    static void RegisterElement(RankedPlayer* player);
    /// Removes a listed player (no re-sort).
    static void DeregisterElement(RankedPlayer* player);
    static void Clear() { RankedPlayers().clear(); }
    /// Asks the existing instance for a re-sort at the end of the frame.
    static void ScoreChanged();
    /// Sort order: below 0 when x ranks before y. Higher points first; at equal points the
    /// local player first, then names in descending order of a culture-aware comparison.
    static int Compare(const RankedPlayer* x, const RankedPlayer* y);
    static void SendRankingChangedEvent() { RankingChanged.Invoke(); }

    /// Culture-aware name order as the platform's invariant culture gives it for these names:
    /// letters compared without case first (then lower case before upper case), other code
    /// points by value.
    static int CompareNames(const std::string& a, const std::string& b);

    void Init() override {}
    void LateUpdate() override;

private:
    bool m_scoreChanged = false;
};

} // namespace VTGameplay
