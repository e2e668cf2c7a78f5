#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace engine {

template <class T>
class TypeBuilder;
class GameObject;

/// What a UI animation track drives on its target object.
///   ANCHORED_POSITION: RectTransform anchored position (x, y curves);
///   SCALE: Transform local scale (x, y, z curves);
///   SIZE: RectTransform sizeDelta (x, y);
///   ALPHA: the target's CanvasGroup alpha, or its graphic's colour alpha when it has no group (x);
///   ACTIVE: the target object's active flag, on while the x curve is at 0.5 or more.
/// A channel whose curve has no keys is left as it is.
enum class UIAnimProperty { ANCHORED_POSITION = 0, SCALE = 1, SIZE = 2, ALPHA = 3, ACTIVE = 4 };

/// One animated property of one object below the animator. `path` names the object from the
/// animator's own: "" for itself, "Panel/Title" for the child Title of its child Panel.
struct UIAnimationTrack {
    std::string m_path;
    UIAnimProperty m_property = UIAnimProperty::ANCHORED_POSITION;
    AnimationCurve m_x, m_y, m_z;

    static void Reflect(TypeBuilder<UIAnimationTrack>& t);
    /// The target below `root`, or null when the path names nothing.
    GameObject* Resolve(GameObject* root) const;
    /// Sets the property on `target` to its value at `time` seconds.
    void Apply(GameObject* target, float time) const;
};

/// A UI animation clip: tracks sampled by time in seconds. Its length is m_length when given
/// (> 0 or exactly 0), otherwise the time of the latest key of any track.
struct UIAnimationClip {
    float m_length = -1.0f;
    bool m_loop = false;
    std::vector<UIAnimationTrack> m_tracks;

    static void Reflect(TypeBuilder<UIAnimationClip>& t);
    float Length() const;
};

} // namespace engine
