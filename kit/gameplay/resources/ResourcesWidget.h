#pragma once
#include <cstdint>
#include <string>

#include "core/BaseBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
} // namespace engine

namespace VTGameplay {

/// Shows one resource of the resources manager as prefix + value with thousands separators +
/// suffix, counting towards each new value (up or down) every `m_valueDelay` seconds.
class ResourcesWidget : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<ResourcesWidget>& t);

    void Awake() override;
    void OnDestroy() override;

    void Init();
    void SetValue(int64_t value, bool animate = true);

    int64_t ShownValue() const { return m_followValue; }
    int64_t TargetValue() const { return m_value; }


private:
    void OnResourceValueChanged(std::string id, int64_t value);
    engine::Coroutine Count();
    void Refresh();

    engine::Ref<engine::Text> m_currentValue;
    std::string m_resource;
    std::string m_resourcePrefix;
    std::string m_resourceSuffix;
    int m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    int64_t m_value = 0;
    int64_t m_followValue = 0;
};

} // namespace VTGameplay
