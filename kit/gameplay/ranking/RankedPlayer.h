#pragma once
#include <string>

#include "core/BaseBehaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

/// A player on the shared leaderboard (the device's player or a computer opponent). Joins the
/// ranking when created and leaves it when destroyed; point changes ask for a re-sort.
class RankedPlayer : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<RankedPlayer>& t);

    void Awake() override;
    void OnDestroy() override;

    const std::string& Name() const { return m_name; }
    int Points() const { return m_points; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }

    /// Sets the name and local flag and starts at 0 points (no re-sort).
    void Init(const std::string& name, bool isLocal = false);
    void ChangeName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void AddPoints(int points);
    void SetPoints(int points);
    /// Points back to 0, without a re-sort.
    void Reset() { m_points = 0; }

private:
    int m_points = 0;
    std::string m_name;
    bool m_isLocalPlayer = false;
};

} // namespace VTGameplay
