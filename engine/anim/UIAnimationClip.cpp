/*
 * Applies UI animation tracks to scene objects. A track's slash-separated path is walked from a
 * root object to its target, and its curves are then sampled at a given time and written to the
 * one property it drives. Resolve and Apply are separate, so a caller can look a target up once
 * and apply to it many times.
 */
#include "engine/anim/UIAnimationClip.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UIAnimationTrack::Reflect(TypeBuilder<UIAnimationTrack>& t) {
    t.Field("m_path", &UIAnimationTrack::m_path)
        .Field("m_property", &UIAnimationTrack::m_property)
        .Field("m_x", &UIAnimationTrack::m_x)
        .Field("m_y", &UIAnimationTrack::m_y)
        .Field("m_z", &UIAnimationTrack::m_z);
}

GameObject* UIAnimationTrack::Resolve(GameObject* root) const {
    if (!root) return nullptr;
    Transform* t = root->transform();
    size_t start = 0;
    // Empty parts are skipped, so an empty path yields the root itself and doubled or trailing
    // slashes change nothing. For "Panel/Title", start is 0 and then 6; a null from Find ends the
    // walk.
    while (t && start <= m_path.size()) {
        size_t slash = m_path.find('/', start);
        std::string part = m_path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) t = t->Find(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return t ? t->gameObject() : nullptr;
}

void UIAnimationTrack::Apply(GameObject* target, float time) const {
    if (!target || target->IsDestroying()) return;
    auto channel = [time](const AnimationCurve& c, float current) {
        return c.Length() > 0 ? c.Evaluate(time) : current;
    };
    switch (m_property) {
    case UIAnimProperty::ANCHORED_POSITION: {
        RectTransform* rt = RequireRectTransform(target);
        glm::vec2 p = rt->anchoredPosition();
        rt->SetAnchoredPosition({channel(m_x, p.x), channel(m_y, p.y)});
        break;
    }
    case UIAnimProperty::SCALE: {
        glm::vec3 s = target->transform()->localScale();
        target->transform()->SetLocalScale({channel(m_x, s.x), channel(m_y, s.y), channel(m_z, s.z)});
        break;
    }
    case UIAnimProperty::SIZE: {
        RectTransform* rt = RequireRectTransform(target);
        glm::vec2 s = rt->sizeDelta();
        rt->SetSizeDelta({channel(m_x, s.x), channel(m_y, s.y)});
        break;
    }
    case UIAnimProperty::ALPHA: {
        // Evaluate gives 0 for a curve without keys, so without this check the target would turn
        // fully transparent; the same check under ACTIVE keeps it from being switched off.
        if (m_x.Length() == 0) break;
        float a = m_x.Evaluate(time);
        if (auto* group = target->GetComponent<CanvasGroup>()) {
            group->SetAlpha(a);
        } else if (auto* g = target->GetComponent<Graphic>()) {
            Color c = g->color();
            c.a = a;
            g->SetColor(c);
        }
        break;
    }
    case UIAnimProperty::ACTIVE: {
        if (m_x.Length() == 0) break;
        bool on = m_x.Evaluate(time) >= 0.5f;
        if (target->activeSelf() != on) target->SetActive(on);
        break;
    }
    }
}

void UIAnimationClip::Reflect(TypeBuilder<UIAnimationClip>& t) {
    t.Field("m_length", &UIAnimationClip::m_length)
        .Field("m_loop", &UIAnimationClip::m_loop)
        .Field("m_tracks", &UIAnimationClip::m_tracks);
}

float UIAnimationClip::Length() const {
    // Any negative length, the default included, means the end is taken from the curves. Keys are
    // in time order, so the last one is the latest: curves ending at 0.5 and 1.2 give 1.2.
    if (m_length >= 0.0f) return m_length;
    float end = 0.0f;
    for (const UIAnimationTrack& t : m_tracks)
        for (const AnimationCurve* c : {&t.m_x, &t.m_y, &t.m_z})
            if (c->Length() > 0) end = std::max(end, c->Keys().back().time);
    return end;
}

} // namespace engine
