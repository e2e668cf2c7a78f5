#include "game/cargo/CargoManager.h"

void CargoManager::Reset() {
    m_deliveredCount = 0;
    m_totupIsComplete = false;
}

void CargoManager::CargosJumpIntoBin(const glm::vec3& /*binPosition*/, float /*radius*/) {
    // No registered items yet: the sequence's first frame finds nothing to release.
    m_jumpingIntoBin = true;
    m_totupIsComplete = true;
    m_jumpingIntoBin = false;
}
