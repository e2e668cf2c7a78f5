/*
 * Converts a start given as a fraction of the state's length into seconds for UIAnimator::Play;
 * negative infinity leaves a state already playing untouched.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"

namespace engine {

void Animator::Reflect(TypeBuilder<Animator>& t) { t.Base<UIAnimator>(); }

void Animator::Play(const std::string& state, int /*layer*/, float normalizedTime) {
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
        if (IsPlaying(state)) return;
        normalizedTime = 0.0f;
    }
    UIAnimator::Play(state, normalizedTime * StateLength(state));
}

} // namespace engine
