/*
 * Turns the saved decal index and the star total into one live copy of a template under the mount.
 * Start and ChooseNext both take the current choice from Chosen, which accepts only unlocked
 * indices, and both end in PutOn, the one place that replaces the copy. There m_shown and m_worn
 * change together, so the index names a decal only once its copy exists.
 */
#include "game/vehicles/TruckDecal.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/runtime/Log.h"
#include "game/vehicles/TruckPaint.h"
#include "savedata/SaveStore.h"
#include "savedata/SavedKeys.h"

using Keys = VTCore::SaveData::SavedKeys;
using VTCore::SaveData::SaveStore;

namespace {
// The choice, saved at once.
constexpr VTCore::SaveData::SaveKey<int> CHOICE{Keys::TRUCK_DECAL, TruckDecal::NONE,
                                                VTCore::SaveData::SavePlace::Prefs};
} // namespace

void TruckDecal::Decal::Reflect(engine::TypeBuilder<Decal>& t) {
    t.Field("m_name", &Decal::m_name).Field("m_stars", &Decal::m_stars).Field("m_template", &Decal::m_template);
}

void TruckDecal::Reflect(engine::TypeBuilder<TruckDecal>& t) {
    t.Field("m_mount", &TruckDecal::m_mount).Field("m_decals", &TruckDecal::m_decals);
}

std::vector<int> TruckDecal::Thresholds() const {
    std::vector<int> stars;
    for (const Decal& d : m_decals) stars.push_back(d.m_stars);
    return stars;
}

// Only reads: a saved index that is still locked stays in the save and counts again once the total
// reaches its threshold.
int TruckDecal::Chosen(int totalStars) const {
    const std::vector<int> open = TruckPaint::Unlocked(Thresholds(), totalStars);
    const int saved = SaveStore::Get(CHOICE);
    return std::find(open.begin(), open.end(), saved) != open.end() ? saved : NONE;
}

int TruckDecal::ChooseNext(int totalStars) {
    const std::vector<int> open = TruckPaint::Unlocked(Thresholds(), totalStars);
    const auto at = std::find(open.begin(), open.end(), Chosen(totalStars));
    int next = NONE;
    // NONE is never among the unlocked indices, so a bare truck lands here and goes to the first
    // open decal. With indices 0 and 1 open the cycle is none, 0, 1, none.
    if (at == open.end()) {
        if (!open.empty()) next = open.front();
    } else if (at + 1 != open.end()) {
        next = *(at + 1);
    }
    SaveStore::Set(CHOICE, next);
    // Written through at once: a choice is not lost to a process that is killed next.
    SaveStore::Commit();
    PutOn(next);
    // The chosen index is returned even if its template failed to load; Shown() then gives NONE.
    return next;
}

// Goes by list order, not by the lowest threshold: for stars 5, 20, 10 and a total of 7 it returns
// 1, not 2.
int TruckDecal::NextLocked(int totalStars) const {
    for (size_t i = 0; i < m_decals.size(); ++i)
        if (m_decals[i].m_stars > totalStars) return static_cast<int>(i);
    return -1;
}

void TruckDecal::PutOn(int index) {
    if (index == m_shown && (index == NONE || m_worn)) return;
    if (engine::GameObject* old = m_worn.Get()) {
        // Out of sight now; the object itself goes at the end of the frame.
        old->SetActive(false);
        engine::Destroy(old);
    }
    m_worn.Reset();
    // Reset before the checks below, so a bad index, a missing mount or a failed load all leave
    // the truck bare.
    m_shown = NONE;
    engine::GameObject* mount = m_mount.Get();
    if (index < 0 || static_cast<size_t>(index) >= m_decals.size() || !mount) return;
    const Decal& decal = m_decals[static_cast<size_t>(index)];
    try {
        m_worn = engine::Instantiate(engine::AssetDatabase::LoadTemplate(decal.m_template), mount->transform());
    } catch (const engine::ContentError& e) {
        // A broken decal is left off: the truck drives bare rather than not at all.
        engine::Debug::LogError("TruckDecal: cannot wear " + decal.m_name + ": " + e.what());
    }
    if (m_worn) m_shown = index;
}
