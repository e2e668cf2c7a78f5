#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "core/utils/MonoSingleton.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/runtime/Coroutine.h"
#include "engine/scene/Ref.h"

class CargoItem;

/// The single registry of the running level's cargo items, and the delivery of the cargo still
/// in the truck into the station's bin.
///
/// The registry holds weak handles: the engine owns the items' objects, and an item destroyed
/// meanwhile (by a restart, or fallen away during the delivery) reads as absent and counts as
/// not in the truck. It is emptied by Reset, which every container calls when it first runs.
class CargoManager : public VTCore::Utils::MonoSingleton<CargoManager> {
public:
    /// Orders the registry for the delivery: the highest item first.
    class CargoComp {
    public:
        /// -1 when a is higher than b (world y), 1 when lower, 0 when level. An absent item
        /// counts as lower than any present one.
        int Compare(const CargoItem* a, const CargoItem* b) const;
    };

    /// Seconds over which the whole delivery is released, whatever the number of items.
    static constexpr float RELEASE_DURATION = 0.5f;

    static void Reflect(engine::TypeBuilder<CargoManager>& t);

    void Init() override {}
    void Start() override {}

    /// A new empty registry, delivered count 0, delivery not complete. A delivery that is
    /// running stops at its next frame (m_jumpingIntoBin is left to it).
    void Reset();
    /// Hands the item the manager's jump parameters and appends it.
    void AddCargo(CargoItem* item);
    /// Takes the item out of the registry, except while the delivery runs.
    void Remove(CargoItem* item);

    /// Listed items that are present and have at least one collider in a container.
    int NumberOfItemsInTruck() const;
    /// Of those, the fruit.
    int NumberOfFruitInTruck() const;
    /// Delivered items over listed items (0..1); 0 with no listed item. Items that fell away
    /// have left the list, so this reads 100 % for any delivery of all that was still aboard.
    float PercentageOfItemsThatHaveBeenDelivered() const;
    /// Delivered items over every item loaded since the last Reset, lost ones included (0..1);
    /// 0 with nothing loaded. The share the player is shown and judged by.
    float DeliveredShareOfLoad() const;
    bool ItemDeliveryIsComplete() const { return m_totupIsComplete; }
    /// Starts the delivery into the bin at binPosition (world) with landing points within
    /// `radius` of it along x and z.
    void CargosJumpIntoBin(const glm::vec3& binPosition, float radius);

    /// Items registered since the last Reset, whether still listed or not.
    int RegisteredCount() const { return m_registeredCount; }
    /// Listed items, present or not (the delivered share's denominator).
    int ListedCount() const { return static_cast<int>(m_cargos.size()); }
    int DeliveredCount() const { return m_deliveredCount; }
    bool JumpingIntoBin() const { return m_jumpingIntoBin; }
    const std::vector<engine::Ref<CargoItem>>& Cargos() const { return m_cargos; }

private:
    engine::Coroutine JumpIntoBinSequence(glm::vec3 binPosition, float radius);

    engine::AnimationCurve m_jumpOnYCurve;
    engine::AnimationCurve m_jumpOnXCurve;
    float m_jumpOnHeight = 10.0f;
    float m_jumpOnSpeed = 4.0f;
    std::vector<engine::Ref<CargoItem>> m_cargos;
    int m_deliveredCount = 0;
    int m_registeredCount = 0;
    bool m_totupIsComplete = false;
    bool m_jumpingIntoBin = false;
    /// Bumped by Reset, so a delivery running over an older registry can tell.
    uint64_t m_registryGeneration = 0;
};
