#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/BoundEvent.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

/// Recognises four-way swipes of the primary pointer: a release that is longer than m_minDist
/// pixels and faster than m_minSpeed pixels per second, within m_maxAngleDiff degrees of an
/// axis, raises the event of that axis. The horizontal pair is named from the left direction:
/// a swipe toward the left of the screen raises m_onSwipeRight and one toward the right raises
/// m_onSwipeLeft (content binds them accordingly).
class SwipeDetector : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SwipeDetector>& t);

    void Update() override;

    engine::BoundEvent& OnSwipeUp() { return m_onSwipeUp; }
    engine::BoundEvent& OnSwipeDown() { return m_onSwipeDown; }
    engine::BoundEvent& OnSwipeLeft() { return m_onSwipeLeft; }
    engine::BoundEvent& OnSwipeRight() { return m_onSwipeRight; }

    float m_maxAngleDiff = 45.0f;
    float m_minDist = 60.0f;
    float m_minSpeed = 1500.0f;

private:
    engine::BoundEvent m_onSwipeUp;
    engine::BoundEvent m_onSwipeDown;
    engine::BoundEvent m_onSwipeLeft;
    engine::BoundEvent m_onSwipeRight;
    glm::vec2 m_startPos{0.0f};
    float m_mouseDownTime = 0.0f;
};

} // namespace VTGameplay
