#pragma once
#include <string>

#include "core/BaseBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
class Image;
} // namespace engine

namespace VTGameplay {

/// Shows the experience manager's level (from 1) and the next one, and fills an image with the
/// progress through the level, easing towards each new value in steps every `m_valueDelay`
/// seconds. A level-up re-reads everything at once.
class ExperienceWidget : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<ExperienceWidget>& t);

    void Awake() override;
    void OnDestroy() override;

    void Init();
    void SetValue(float value, bool animate = true);

    /// The fill now shown and the one it eases towards.
    float ShownValue() const { return m_followValue; }
    float TargetValue() const { return m_value; }

private:
    void OnXPChanged(float value) { SetValue(value, true); }
    void OnLevelUp(int /*level*/, int /*reward*/) { Init(); }
    engine::Coroutine Fill();
    void ApplyFill();

    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::Text> m_nextLevelText;
    engine::Ref<engine::Image> m_progressImage;
    std::string m_suffix;
    std::string m_prefix;
    int m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    float m_stepValue = 0.02f;
    float m_value = 0.0f;
    float m_followValue = 0.0f;
};

} // namespace VTGameplay
