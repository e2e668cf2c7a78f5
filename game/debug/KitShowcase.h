#pragma once
#include <string>
#include <vector>

#include "core/BaseBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}
namespace VTGameplay {
class RankedPlayer;
class TextWriter;
class TimerWidget;
} // namespace VTGameplay

/// Developer demo of the kit's widgets (the showcase scene, "--scene kit/KitShowcase"): starts a
/// count-down and a typed message, then every `m_interval` seconds adds score, XP, a resource
/// and points for the ranked players, so each widget can be watched as it animates.
class KitShowcase : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<KitShowcase>& t);

    void Start() override;

private:
    engine::Coroutine Tick();

    engine::Ref<VTGameplay::TimerWidget> m_timer;
    engine::Ref<VTGameplay::TextWriter> m_writer;
    std::vector<engine::Ref<VTGameplay::RankedPlayer>> m_players;
    std::string m_message;
    std::string m_resource;
    float m_countDown = 30.0f;
    float m_interval = 1.0f;
    int m_xpPerTick = 35;
    int m_resourcePerTick = 1250;
};
