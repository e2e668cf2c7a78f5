/*
 * Picks a palette by wrapping the level number around the list.
 */
#include "kit/gameplay/components/SimplePaletteManager.h"

#include "engine/assets/TypeRegistry.h"
#include "kit/gameplay/components/SimplePaletteScriptable.h"

namespace VTGameplay {

void SimplePaletteManager::Reflect(engine::TypeBuilder<SimplePaletteManager>& t) {
    t.Field("m_palettes", &SimplePaletteManager::m_palettes);
}

SimplePaletteScriptable* SimplePaletteManager::GetPaletteForLevel(int level) const {
    if (m_palettes.empty()) return nullptr;
    const int count = static_cast<int>(m_palettes.size());
    // In C++ the remainder of a negative number is negative, so count is added before the second
    // modulo: level -1 of 3 gives -1, then 2, the last palette.
    const int index = ((level % count) + count) % count;
    return m_palettes[static_cast<size_t>(index)];
}

} // namespace VTGameplay
