#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

/// A graphic that draws nothing and only catches pointer presses over its rectangle (touch
/// areas, invisible blockers).
class RaycastArea : public Graphic {
public:
    static void Reflect(TypeBuilder<RaycastArea>& t);
    void PopulateMesh(UIMesh&, const UIPlacement&, float) const override {}
    bool drawsAnything() const override { return false; }
};

} // namespace engine
