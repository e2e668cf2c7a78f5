#pragma once
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class TypeBuilder;
struct UIPlacement;

/// Keeps a screen's content where the player can see and reach it: the children of the element
/// it is on are anchored in the part of the element's rectangle inside the display's safe area
/// (Display::safeArea), narrowed to a centred column when the screen is wider than
/// m_maxAspect (width / height; 0 for no column). A child stretched over the whole element
/// (anchors (0, 0) to (1, 1)) is its backdrop and still covers all of it, bands included.
class SafeArea : public Component {
public:
    static void Reflect(TypeBuilder<SafeArea>& t);

    float maxAspect() const { return m_maxAspect; }
    void SetMaxAspect(float a) { m_maxAspect = a; }

    /// The rectangle, in the element's own units relative to its pivot, in which its children
    /// are anchored, for the element placed at `own`.
    Rect ContentRect(const UIPlacement& own) const;

private:
    float m_maxAspect = 0.0f;
};

} // namespace engine
