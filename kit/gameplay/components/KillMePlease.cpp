/*
 * Schedules the object's destruction in Awake, so m_killTime must hold its value before then.
 */
#include "kit/gameplay/components/KillMePlease.h"

#include "engine/assets/TypeRegistry.h"

namespace VTGameplay {

void KillMePlease::Reflect(engine::TypeBuilder<KillMePlease>& t) { t.Field("m_killTime", &KillMePlease::m_killTime); }

void KillMePlease::Awake() { engine::Destroy(gameObject(), m_killTime); }

} // namespace VTGameplay
