/*
 * Keeps the list of loaded cargo and releases what is still aboard into the bin, one item after
 * another. Items enter through AddCargo after a Reset, and the counts are worked out from the
 * items' own state on request. The delivery is a coroutine that sorts the list once and then walks
 * it by index across frames, so Remove is blocked meanwhile and Reset signals it through the
 * generation number.
 */
#include "game/cargo/CargoManager.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"

void CargoManager::Reflect(engine::TypeBuilder<CargoManager>& t) {
    t.Field("m_jumpOnYCurve", &CargoManager::m_jumpOnYCurve)
        .Field("m_jumpOnXCurve", &CargoManager::m_jumpOnXCurve)
        .Field("m_jumpOnHeight", &CargoManager::m_jumpOnHeight)
        .Field("m_jumpOnSpeed", &CargoManager::m_jumpOnSpeed);
}

int CargoManager::CargoComp::Compare(const CargoItem* a, const CargoItem* b) const {
    // An absent item sorts after a present one and two absent ones are equal, which keeps the
    // ordering consistent for the sort.
    if (!a || !b) return a ? -1 : (b ? 1 : 0);
    float ya = a->transform()->position().y, yb = b->transform()->position().y;
    if (ya > yb) return -1;
    if (ya < yb) return 1;
    return 0;
}

void CargoManager::Reset() {
    // Drops only the handles; on a restart the items destroy themselves.
    m_cargos.clear();
    m_deliveredCount = 0;
    m_registeredCount = 0;
    m_totupIsComplete = false;
    ++m_registryGeneration;
}

void CargoManager::AddCargo(CargoItem* item) {
    if (!item) return;
    item->Init(m_jumpOnYCurve, m_jumpOnXCurve, m_jumpOnHeight, m_jumpOnSpeed);
    m_cargos.emplace_back(item);
    // Never lowered by Remove, so lost items still weigh in DeliveredShareOfLoad.
    ++m_registeredCount;
}

void CargoManager::Remove(CargoItem* item) {
    // The delivery walks the registry by index; it keeps every slot until it ends.
    if (m_jumpingIntoBin) return;
    auto it = std::find_if(m_cargos.begin(), m_cargos.end(),
                           [item](const engine::Ref<CargoItem>& r) { return r.Get() == item; });
    if (it != m_cargos.end()) m_cargos.erase(it);
}

int CargoManager::NumberOfItemsInTruck() const {
    int n = 0;
    for (const auto& ref : m_cargos)
        if (CargoItem* item = ref.Get(); item && item->IsInTruck()) ++n;
    return n;
}

int CargoManager::NumberOfFruitInTruck() const {
    int n = 0;
    for (const auto& ref : m_cargos)
        if (CargoItem* item = ref.Get(); item && item->IsInTruck() && item->IsFruit()) ++n;
    return n;
}

float CargoManager::PercentageOfItemsThatHaveBeenDelivered() const {
    if (m_cargos.empty()) return 0.0f;
    // With 10 loaded, 4 lost on the road and 6 delivered this gives 6 / 6 = 1, while
    // DeliveredShareOfLoad gives 6 / 10 = 0.6.
    return static_cast<float>(m_deliveredCount) / static_cast<float>(m_cargos.size());
}

float CargoManager::DeliveredShareOfLoad() const {
    if (m_registeredCount <= 0) return 0.0f;
    return std::clamp(static_cast<float>(m_deliveredCount) / static_cast<float>(m_registeredCount), 0.0f, 1.0f);
}

void CargoManager::CargosJumpIntoBin(const glm::vec3& binPosition, float radius) {
    StartCoroutine(JumpIntoBinSequence(binPosition, radius));
}

engine::Coroutine CargoManager::JumpIntoBinSequence(glm::vec3 binPosition, float radius) {
    CargoComp comp;
    // Present items keep their order among equals; absent ones go last (they never jump).
    std::stable_sort(m_cargos.begin(), m_cargos.end(),
                     [&comp](const engine::Ref<CargoItem>& a, const engine::Ref<CargoItem>& b) {
                         return comp.Compare(a.Get(), b.Get()) < 0;
                     });
    // Fixed for the whole run: an item registered meanwhile is appended behind this range and is
    // not released.
    const size_t n = m_cargos.size();
    // Five items give a step of 0.1 s. The zero for an empty list avoids a division by zero, and
    // the run then completes on its first pass.
    const float step = n > 0 ? RELEASE_DURATION / static_cast<float>(n) : 0.0f;
    const uint64_t generation = m_registryGeneration;
    m_jumpingIntoBin = true;
    size_t i = 0;
    float t = 0.0f;
    float nextItemTime = 0.0f;
    for (;;) {
        if (generation != m_registryGeneration) {
            // A new level's container reset the registry under this run: its items are gone and
            // the new level's delivery flags are not this run's to set.
            m_jumpingIntoBin = false;
            co_return;
        }
        if (i >= n) {
            // Reached on the pass after the last release, so complete means every slot was
            // handled; the last items may still be in the air.
            m_totupIsComplete = true;
            m_jumpingIntoBin = false;
            co_return;
        }
        t += engine::Time::deltaTime();
        // A long frame releases several items at once: with a step of 0.1 and a first frame of
        // 0.25 s, the items due at 0, 0.1 and 0.2 all go.
        while (i < n && nextItemTime < t) {
            CargoItem* item = m_cargos[i].Get();
            if (item && item->IsInTruck()) {
                float x = engine::Random::Range(-radius, radius);
                float z = engine::Random::Range(-radius, radius);
                item->DoJump(binPosition + glm::vec3(x, 0.0f, z));
                ++m_deliveredCount;
            }
            // Absent or spilled items use up their time slot too, which leaves a gap in the
            // release.
            ++i;
            nextItemTime += step;
        }
        co_await engine::NextFrame();
    }
}
