#pragma once
#include "core/BaseBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTGameplay {

class RankingCell;

/// Lists the whole ranking once, when it first runs: one copy of the cell template per player,
/// in ranking order, under `m_layout`, each row one cell height below the one before.
class RankingWidget : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<RankingWidget>& t);

    void Start() override;

private:
    engine::Ref<RankingCell> m_cellModel;
    engine::Ref<engine::Transform> m_layout;
};

} // namespace VTGameplay
