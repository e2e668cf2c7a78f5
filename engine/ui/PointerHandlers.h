#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

/// What a pointer handler is told. Positions are screen pixels, bottom-left origin.
struct PointerEventData {
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    /// The object under the pointer that was hit (a graphic's object), if any.
    Ref<GameObject> pointerCurrentRaycast;
    /// The object that received the pointer-down (set before pointer-up is sent).
    Ref<GameObject> pointerPress;
};

/// Pointer handlers, implemented by components next to a raycast-target graphic or above one in
/// the hierarchy. The event system sends each event to the first object up the hierarchy from
/// the hit graphic that has an active, enabled component implementing the interface (and then
/// to every such component on that object).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

/// Sent to the object that received the pointer-down, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

/// Sent on release when the press and the release hit the same click handler.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

} // namespace engine
