#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/vehicles/TruckDecal.h"

/// The paint the player chose for the truck's body (its container), from the paints the stars earned so far
/// unlock. Only a look: the cab keeps the colour of its power level (TruckUpgradeLook). The
/// choice is saved at once, so a process killed right after choosing keeps it.
class TruckPaint : public engine::Component {
public:
    struct Paint {
        std::string m_name;
        int m_stars = 0; // stars earned in all from which it can be chosen
        engine::Material* m_material = nullptr;
        static void Reflect(engine::TypeBuilder<Paint>& t);
    };

    static void Reflect(engine::TypeBuilder<TruckPaint>& t);

    void Start() override;

    /// The indices of the paints with a threshold at or below `totalStars`, in their order.
    static std::vector<int> Unlocked(const std::vector<int>& thresholds, int totalStars);
    /// Every star the saved game has earned: the best of each truck and train level played.
    static int TotalStars();

    const std::vector<Paint>& Paints() const { return m_paints; }
    std::vector<int> Thresholds() const;
    /// The saved choice when it is still unlocked at `totalStars`, else the first paint.
    int Chosen(int totalStars) const;
    /// Moves to the next unlocked paint after the chosen one, saves it at once and paints.
    int ChooseNext(int totalStars);
    /// The first paint still locked at `totalStars`, or -1 when every one is open.
    int NextLocked(int totalStars) const;
    int Shown() const { return m_shown; }
    /// The decal worn with the paint.
    TruckDecal& Decal() { return m_decal; }
    const TruckDecal& Decal() const { return m_decal; }

private:
    void ApplyPaint(int index);

    std::vector<engine::Ref<engine::MeshRenderer>> m_bodyParts;
    std::vector<Paint> m_paints;
    TruckDecal m_decal;
    int m_shown = -1;
};
