#pragma once
#include <glm/vec3.hpp>

#include "core/utils/MonoSingleton.h"

/// The single registry of the running level's cargo and the delivery into the station's bin.
///
/// This first version carries only what the truck's end of race needs: the delivery call and
/// its completion flag. The registry of items is still empty, so a delivery finishes in the
/// frame it starts (as a delivery of no items does).
class CargoManager : public VTCore::Utils::MonoSingleton<CargoManager> {
public:
    /// Forgets the level's cargo and re-arms the delivery; does not touch m_jumpingIntoBin.
    void Reset();

    /// Starts the delivery of the cargo still in the truck into the bin at binPosition (world),
    /// landing within `radius` of it.
    void CargosJumpIntoBin(const glm::vec3& binPosition, float radius);

    /// True once the delivery sequence has finished.
    bool ItemDeliveryIsComplete() const { return m_totupIsComplete; }

private:
    int m_deliveredCount = 0;
    bool m_totupIsComplete = false;
    bool m_jumpingIntoBin = false;
};
