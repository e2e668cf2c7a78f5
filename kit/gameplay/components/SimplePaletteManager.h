#pragma once
#include <vector>

#include "core/utils/MonoSingleton.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

class SimplePaletteScriptable;

/// Hands each level a palette; levels cycle through the list.
class SimplePaletteManager : public VTCore::Utils::MonoSingleton<SimplePaletteManager> {
public:
    static void Reflect(engine::TypeBuilder<SimplePaletteManager>& t);

    /// The palette at `level` modulo the number of palettes; null when there are none (a
    /// negative index counts back from the end, as levels cycle).
    SimplePaletteScriptable* GetPaletteForLevel(int level) const;

    void SetPalettes(std::vector<SimplePaletteScriptable*> palettes) { m_palettes = std::move(palettes); }

private:
    std::vector<SimplePaletteScriptable*> m_palettes;
};

} // namespace VTGameplay
