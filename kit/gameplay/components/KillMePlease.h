#pragma once
#include "core/BaseBehaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

/// Destroys its own object `m_killTime` game seconds after it is created.
class KillMePlease : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<KillMePlease>& t);
    void Awake() override;

private:
    float m_killTime = 0.0f;
};

} // namespace VTGameplay
