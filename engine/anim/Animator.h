#pragma once
#include <limits>

#include "engine/anim/UIAnimator.h"

namespace engine {

/// A UIAnimator played the way scene code plays animators by state name: one layer, times as
/// fractions of the state's length.
class Animator : public UIAnimator {
public:
    static void Reflect(TypeBuilder<Animator>& t);

    /// Plays `state` (layer is accepted for familiarity; there is one layer). With
    /// normalizedTime given (0 = the start) the state starts there; left at its default, a state
    /// that is already playing carries on and any other starts from its beginning.
    void Play(const std::string& state, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
};

} // namespace engine
