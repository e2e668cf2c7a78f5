/*
 * Picks the body material from the paints the star total unlocks and starts the decal with the
 * same total. Chosen checks the saved index against the unlocked ones, ChooseNext steps on from it
 * and saves, and ApplyPaint sets both the materials and m_shown. Unlocked is the star test for
 * paints and decals alike.
 */
#include "game/vehicles/TruckPaint.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "game/flow/Progression.h"
#include "game/flow/LevelStars.h"
#include "savedata/SaveStore.h"
#include "savedata/SavedKeys.h"

using Keys = VTCore::SaveData::SavedKeys;
using VTCore::SaveData::SaveStore;

namespace {
// The choice, saved at once.
constexpr VTCore::SaveData::SaveKey<int> CHOICE{Keys::TRUCK_PAINT, 0, VTCore::SaveData::SavePlace::Prefs};
} // namespace

void TruckPaint::Paint::Reflect(engine::TypeBuilder<Paint>& t) {
    t.Field("m_name", &Paint::m_name).Field("m_stars", &Paint::m_stars).Field("m_material", &Paint::m_material);
}

void TruckPaint::Reflect(engine::TypeBuilder<TruckPaint>& t) {
    t.Field("m_bodyParts", &TruckPaint::m_bodyParts)
        .Field("m_paints", &TruckPaint::m_paints)
        .Field("m_decal", &TruckPaint::m_decal);
}

void TruckPaint::Start() {
    const int stars = TotalStars();
    ApplyPaint(Chosen(stars));
    m_decal.Start(stars);
}

// Gives list indices in ascending order, not thresholds: thresholds 0, 10, 5 with 6 stars give 0
// and 2.
std::vector<int> TruckPaint::Unlocked(const std::vector<int>& thresholds, int totalStars) {
    std::vector<int> open;
    for (size_t i = 0; i < thresholds.size(); ++i)
        if (thresholds[i] <= totalStars) open.push_back(static_cast<int>(i));
    return open;
}

// Each level number is raised to at least 0 first, so LevelStars::Total never receives a negative
// one.
int TruckPaint::TotalStars() {
    const int truckLevels = std::max(0, SaveStore::Get(Progression::TRUCK_LEVEL_NUM));
    const int trainLevels = std::max(0, SaveStore::Get(Progression::TRAIN_LEVEL_NUM));
    return LevelStars::Total(truckLevels, trainLevels);
}

std::vector<int> TruckPaint::Thresholds() const {
    std::vector<int> stars;
    for (const Paint& p : m_paints) stars.push_back(p.m_stars);
    return stars;
}

int TruckPaint::Chosen(int totalStars) const {
    const std::vector<int> open = Unlocked(Thresholds(), totalStars);
    const int saved = SaveStore::Get(CHOICE);
    if (std::find(open.begin(), open.end(), saved) != open.end()) return saved;
    // With nothing unlocked this is 0, so Start still puts on the first paint if the list has one.
    return open.empty() ? 0 : open.front();
}

int TruckPaint::ChooseNext(int totalStars) {
    const std::vector<int> open = Unlocked(Thresholds(), totalStars);
    // Nothing to step to: the save and the look both stay as they are.
    if (open.empty()) return m_shown;
    auto at = std::find(open.begin(), open.end(), Chosen(totalStars));
    // After the last open paint comes the first again, with no bare step: with 0 and 2 open, 0
    // leads to 2 and 2 back to 0.
    const int next = at == open.end() || at + 1 == open.end() ? open.front() : *(at + 1);
    SaveStore::Set(CHOICE, next);
    // Written through at once: a choice is not lost to a process that is killed next.
    SaveStore::Commit();
    ApplyPaint(next);
    return next;
}

int TruckPaint::NextLocked(int totalStars) const {
    for (size_t i = 0; i < m_paints.size(); ++i)
        if (m_paints[i].m_stars > totalStars) return static_cast<int>(i);
    return -1;
}

void TruckPaint::ApplyPaint(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_paints.size()) return;
    m_shown = index;
    // A paint without a material still counts as shown, but the parts keep the material they had.
    if (engine::Material* paint = m_paints[static_cast<size_t>(index)].m_material)
        for (const auto& ref : m_bodyParts)
            if (engine::MeshRenderer* r = ref.Get()) r->SetMaterialAsset(paint);
}
