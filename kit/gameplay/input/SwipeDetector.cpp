/*
 * Judges a swipe only at release: Update notes where and when the button went down, then tests the
 * straight line to the release point for speed, length and angle. The path in between does not
 * count, and a release raises one event at most.
 */
#include "kit/gameplay/input/SwipeDetector.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/runtime/Time.h"

namespace VTGameplay {

void SwipeDetector::Reflect(engine::TypeBuilder<SwipeDetector>& t) {
    t.Field("m_maxAngleDiff", &SwipeDetector::m_maxAngleDiff)
        .Field("m_minDist", &SwipeDetector::m_minDist)
        .Field("m_minSpeed", &SwipeDetector::m_minSpeed)
        .Field("m_onSwipeUp", &SwipeDetector::m_onSwipeUp)
        .Field("m_onSwipeDown", &SwipeDetector::m_onSwipeDown)
        .Field("m_onSwipeLeft", &SwipeDetector::m_onSwipeLeft)
        .Field("m_onSwipeRight", &SwipeDetector::m_onSwipeRight);
}

void SwipeDetector::Update() {
    using engine::Input;
    if (Input::GetMouseButtonDown(0)) {
        m_startPos = Input::mousePosition();
        m_mouseDownTime = engine::Time::time();
    }
    if (!Input::GetMouseButtonUp(0)) return;
    glm::vec2 d = Input::mousePosition() - m_startPos;
    float elapsed = engine::Time::time() - m_mouseDownTime;
    float dist = glm::length(d);
    // A press and release in the same frame takes no time: its speed counts as unbounded.
    float speed = elapsed > 0.0f ? dist / elapsed : (dist > 0.0f ? INFINITY : 0.0f);
    // With the defaults, 100 pixels in 0.05 s (2000 per second) pass, while the same distance in
    // 0.1 s (1000) is too slow.
    if (!(speed > m_minSpeed) || !(dist > m_minDist)) return;
    d /= dist;
    constexpr float RAD_TO_DEG = 57.29578f;
    // The angle is measured from screen left: 0 is left, 180 is right. The clamp keeps rounding
    // from pushing the dot product outside the range acos accepts.
    float a = std::acos(std::clamp(glm::dot(d, glm::vec2(-1.0f, 0.0f)), -1.0f, 1.0f)) * RAD_TO_DEG;
    if (a < m_maxAngleDiff) {
        m_onSwipeRight.Invoke();
        return;
    }
    if (180.0f - a < m_maxAngleDiff) {
        m_onSwipeLeft.Invoke();
        return;
    }
    // Vertical is tried last, so with a limit above 45 degrees the horizontal events win where the
    // sectors overlap.
    float b = std::acos(std::clamp(glm::dot(d, glm::vec2(0.0f, 1.0f)), -1.0f, 1.0f)) * RAD_TO_DEG;
    if (b < m_maxAngleDiff)
        m_onSwipeUp.Invoke();
    else if (180.0f - b < m_maxAngleDiff)
        m_onSwipeDown.Invoke();
}

} // namespace VTGameplay
