#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

/// The emblem the player chose for the sides of the truck's container, from the decals the
/// stars earned so far unlock, or none. Kept by the truck's paint (TruckPaint), whose look it
/// completes. Only a look: a decal's template is flat coloured pieces copied under the mount,
/// with no collider and no body, so the drive is the same with any of them; the paint and the
/// upgrade look are left as they are. Nothing is made while none is worn. The choice is saved
/// at once; a saved value that is not an unlocked decal reads as none.
class TruckDecal {
public:
    static constexpr int NONE = -1;

    struct Decal {
        std::string m_name;
        int m_stars = 0;        // stars earned in all from which it can be chosen
        std::string m_template; // the pieces, in the mount's frame; loaded when first worn
        static void Reflect(engine::TypeBuilder<Decal>& t);
    };

    static void Reflect(engine::TypeBuilder<TruckDecal>& t);

    /// Puts on the saved choice for `totalStars`.
    void Start(int totalStars) { PutOn(Chosen(totalStars)); }

    const std::vector<Decal>& Decals() const { return m_decals; }
    std::vector<int> Thresholds() const;
    /// The saved choice when it is still unlocked at `totalStars`, else NONE.
    int Chosen(int totalStars) const;
    /// Moves to the next unlocked decal after the chosen one (after the last: none, then the
    /// first again), saves it at once and puts it on.
    int ChooseNext(int totalStars);
    /// The first decal still locked at `totalStars`, or -1 when every one is open.
    int NextLocked(int totalStars) const;
    /// The decal on the truck (NONE when bare).
    int Shown() const { return m_shown; }
    /// The copy of the shown decal's template (null when bare).
    engine::GameObject* Worn() const { return m_worn.Get(); }

private:
    void PutOn(int index);

    engine::Ref<engine::GameObject> m_mount;
    std::vector<Decal> m_decals;
    engine::Ref<engine::GameObject> m_worn;
    int m_shown = NONE;
};
